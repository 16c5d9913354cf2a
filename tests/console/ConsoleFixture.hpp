// A clean console for each test: blank screen, empty keyboard queue, the quiet
// backend (or the one a test installs), scheme 0 derived, no silent pass.
#pragma once

#include "console/Backend.hpp"
#include "console/Colours.hpp"
#include "console/Keyboard.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace console {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        installBackend(nullptr);
        Keyboard::discardQueue();
        Screen::reset();
        SilentPass = false;
        ColourScheme = 0;
        Highlight = HighlightMode::Foreground;
        deriveColours();
    }
    void TearDown() override {
        installBackend(nullptr);
        Keyboard::discardQueue();
        SilentPass = false;
    }

    // The characters of one row, as bytes.
    static std::string rowText(int row) {
        std::string text;
        for (int c = 0; c < ScreenColumns; ++c)
            text += static_cast<char>(Screen::cellAt(Row{row}, Column{c}).character);
        return text;
    }
    static std::string padded(std::string text) {
        text.resize(ScreenColumns, ' ');
        return text;
    }
};

} // namespace console

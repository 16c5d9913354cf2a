// The settings file Korvex.INI in the root of the start drive.
#pragma once

namespace shell {

void loadSettings();
void saveSettings();
void bufferSizeDialog();

} // namespace shell

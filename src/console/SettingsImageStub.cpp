// Definitions of the settings values in effect (the console engineer replaces this
// with the real built-in image).
#include "console/SettingsImage.hpp"

namespace console {

SettingsImageBytes SettingsImage{};
std::array<ProcessorCommand, ProcessorCount> ProcessorTable{};
std::size_t ViewerBlockSize = 32768;

SettingsImageBytes builtInSettingsImage() { return SettingsImageBytes{}; }

} // namespace console

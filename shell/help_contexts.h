#pragma once

// The help context numbers of the shell's windows; the help book maps each to its page.
// 1000 is the contents, as every help book of the program has it.
namespace HelpContexts {
inline constexpr int Contents = 1000;
inline constexpr int MainWindow = 11000;
inline constexpr int Settings = 16000;
inline constexpr int HelpWindow = 16100;
inline constexpr int AboutBox = 16200;
} // namespace HelpContexts

// The two pages of the program's help, kept in the program: no help file is read.
//
// A page is one text of lines, each ended by a carriage return and a line feed; blank lines
// are lines of their own. The help window and the menus that open it name a page by the
// answer text "1" or "2" in the shared answer, which is why the conversions are here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvo::ui {

enum class HelpPage { Introduction, CommandsAndMenus };

std::string helpPageText(HelpPage page);

// "1" is the introduction and "2" the commands and menus; any other text is no page.
std::optional<HelpPage> helpPageFromAnswer(std::string_view answer);
std::string_view answerOf(HelpPage page);
HelpPage otherPage(HelpPage page);

} // namespace zarvo::ui

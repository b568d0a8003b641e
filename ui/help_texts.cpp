/*
 * Holds the two help pages as constant lines, joins a page into one text, and converts between a
 * page and the answer that names it. The help window stores answerOf in the shared answer, reads a
 * page back with helpPageFromAnswer, fetches its text with helpPageText and finds the page to
 * switch to with otherPage. Nothing here keeps state and the lines are fixed at compile time, so
 * the calls may come in any order. A third page would touch the enum and all four of these
 * functions.
 */
#include "ui/help_texts.h"

#include <array>

namespace zarvo::ui {

namespace {

// Each entry is one line of the page; the empty entries are the page's blank lines.
constexpr std::array<std::string_view, 24> kIntroductionLines = {
    "                    HELP for  Zarvo for Linux  -  INTRODUCTION",
    "                    ========================================",
    "",
    "",
    "The portfolio manager  *** Zarvo for Linux ***  is a multi-purpose management und "
    "statistics utility for private shareholders and investors.",
    "",
    "Like in a card-index cabinet, a 'card' is created for each company of which shares are held. "
    "It is saved in a portfolio data file, which can be created from the main screen. On each card "
    "you make a note of payments for purchases, receipts from sales, dividends, banking or broker "
    "fees etc.",
    "",
    "The portfolio manager Zarvo",
    "     - stores this data",
    "     - creates an alphabetical summary comprising your effective",
    "        average prices (very useful as print-out)",
    "     - calculates your effective yield for each stock",
    "     - helps with decisions concerning sales or additional purchases",
    "",
    "The portfolio statistics functions let you",
    "     - add up your profits/losses and the capital presently invested in",
    "        a portfolio",
    "     - graphically analyze your portfolio in many ways",
    "     - find out the total value of your portfolio at certain prices (e.g. the",
    "        prices published in today's newspaper)",
    "",
    "",
    "THIS PROGRAM IS PROVIDED AS IT IS, WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, "
    "INCLUDING FITNESS FOR A PARTICULAR PURPOSE. ITS AUTHORS ARE NOT LIABLE FOR ANY DAMAGES "
    "RESULTING FROM THE USE OF THIS SOFTWARE OR FROM THE INABILITY TO USE IT, INCLUDING LOST DATA, "
    "LOST PROFITS AND LOSSES FROM INVESTMENT DECISIONS. CHECK EVERY FIGURE BEFORE YOU RELY ON IT.",
};

// The count in the type has to match the entries: one entry too many does not compile, while one
// too few leaves an empty entry at the end, which shows as an extra blank line. Literals that
// follow each other without a comma are one entry, like the first paragraph here, whose three
// pieces form a single line that the view wraps at its width. The indented lists are broken by
// hand, because a wrapped line would start again at the left edge.
constexpr std::array<std::string_view, 90> kCommandsAndMenusLines = {
    "          HELP for  Zarvo for Linux  -  COMMANDS AND MENUS",
    "          =================================================",
    "",
    "",
    "In an Zarvo portfolio data file (default extension .ZRV), which can be created using the "
    "File-New menu from the program main screen, you store a 'card' for each stock you hold. There "
    "you can record the data concerning",
    "     - Purchases (p)",
    "     - Sales (s)",
    "     - Dividends/Fees (d)  and",
    "     - Carry-over (c).",
    "Zarvo tries to auto-detect the currency unit and date format specified in your desktop's "
    "regional settings.",
    "",
    "",
    "FILE MENU:",
    "With this menu you can open and close a portfolio file or create a new .ZRV-file.",
    "",
    "",
    "EDIT/VIEW PORTFOLIO:",
    "This comprises the functions:",
    "     * <Portfolio Summary ... >",
    "           An alphabetical list of all stocks (cards) and effective prices of",
    "           the current portfolio data file. Very useful for comparisons with",
    "           actual stock prices. Is also used for loading cards.",
    "     * <Create New Card ... >",
    "           Creates a new card for the current portfolio file and displays it.",
    "",
    "",
    "PORTFOLIO STATISTICS:",
    "     * <Sum Statistics ... >",
    "           Calculates a statistical overview of the current portfolio data file",
    "           by summation of all cards",
    "     * <... Pie Chart>",
    "           Offers graphical analysis and ranking of",
    "           - investments (expenses minus receipts) in stocks still held",
    "           - earnings from stocks already sold",
    "           - current year dividends (minus fees) from stocks still held",
    "           (Negative contributions are not depicted.)",
    "     * <1 Year Development>",
    "           A graphical representation of the portfolio over 1 year:",
    "           - total investments (expenses - receipts) in stocks still held",
    "           - total earnings (minus losses) from stocks already sold",
    "           - total dividends (minus fees) from stocks still held",
    "           (All positive and negative contributions are accounted for.)",
    "     * <Total Value at Specified Prices ... >",
    "           Prompts for a selling price for each stock still held and calculates",
    "           the present total value of a portfolio (e.g. end-of-the-year",
    "           balance)",
    "",
    "",
    "RETURNS MENU:",
    "     * <Rates of Return ... >",
    "           Prompts for a selling price for each stock still held, as the",
    "           Total Value does, and calculates the money-weighted rate of",
    "           return per year (internal rate of return) of every card and",
    "           of the whole portfolio at the 'Evaluate until' date",
    "",
    "",
    "CARD MENU:",
    "After a card has been loaded via the Portfolio Summary, this menu (also available as popup "
    "menu with the right mouse button) offers these functions:",
    "     * <Close Card> / <Close Card ... >",
    "           Returns to the Portfolio Summary. If a card has changed you are",
    "           prompted whether changes should be saved or not.",
    "     * <Add Line ... >",
    "           INPUT:",
    "           - p for purchase,",
    "           - s for sale,",
    "           - d for dividend/fee, and",
    "           - c for carry-over.",
    "           The lines are automatically sorted by date.",
    "     * <Edit Line ... >",
    "     * <Delete Line>",
    "     * <Combine 2 Lines>",
    "           Is used to reduce the number of lines on a card.",
    "           You can combine:",
    "           d with c:  Dividends are added to the 'carry-over' line.",
    "           p with s:  The 'Number'-fields are subtracted, the remainder",
    "                          stays in a line with their old average price, the",
    "                          difference in the amounts is added to the 'carry-over' line.",
    "     * <Edit Card Title ... >",
    "     * <Calculate Yield> / <Calculate Yield ... >",
    "           Calculates the total yield per annum for a complete card",
    "           (i.e. number of shares=0). With an incomplete card,",
    "           you are prompted for a hypothetical selling date and price.",
    "           This feature is useful for making decisions with regard to a sale.",
    "     * <Print Card ... >",
    "     * <Delete Card>",
    "           Deletes the card displayed from the current portfolio data file.",
    "",
    "",
    "CLIPBOARD MENU:",
    "With this menu, card data may be copied and pasted.",
};

// The length is a template parameter because the two pages are arrays of different lengths and so
// of different types. The last line gets its line ending too: the lines "a" and "" become "a", CR
// LF, CR LF. The help window replaces this very pair with a single LF before it shows the text, so
// the two places have to change together.
template <std::size_t N> std::string joinLines(const std::array<std::string_view, N>& lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

} // namespace

// Joins the lines anew on each call, so the caller owns the text and may alter it, as the help
// window does with the line endings.
std::string helpPageText(HelpPage page) {
  switch (page) {
  case HelpPage::Introduction:
    return joinLines(kIntroductionLines);
  case HelpPage::CommandsAndMenus:
    return joinLines(kCommandsAndMenusLines);
  }
  // Reached only by a value outside the enum, since both pages return above. A page added to the
  // enum without a case of its own would come out as an empty text.
  return {};
}

// The match is exact, with no trimming and no number parsing: "2" gives a page, while "02", " 2"
// and an empty answer give none. Having no page is an ordinary result, on which the help window
// opens empty, so a caller tests it before using the page.
std::optional<HelpPage> helpPageFromAnswer(std::string_view answer) {
  if (answer == "1") {
    return HelpPage::Introduction;
  }
  if (answer == "2") {
    return HelpPage::CommandsAndMenus;
  }
  return std::nullopt;
}

// The inverse of helpPageFromAnswer. The two have to agree, because showHelp hands the page to the
// window through the answer alone. The view points at a string literal, which lives as long as the
// program, so it may be kept.
std::string_view answerOf(HelpPage page) {
  switch (page) {
  case HelpPage::Introduction:
    return "1";
  case HelpPage::CommandsAndMenus:
    return "2";
  }
  return {};
}

// A switch between exactly two pages: applied twice it leads back to the first.
HelpPage otherPage(HelpPage page) {
  return page == HelpPage::Introduction ? HelpPage::CommandsAndMenus : HelpPage::Introduction;
}

} // namespace zarvo::ui

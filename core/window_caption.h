// The windows' captions, in one place. A caption is the program's name, the window's name and
// the open file: "Zarvo-Sum Statistics - C:\DEPOT.ZRV"; the main window, which has no name of
// its own, "Zarvo - C:\DEPOT.ZRV". A window shows its caption in its title bar, and the same
// text heads its printouts (MainCaption) and zrvtool's output of the same figures. A print job
// is named after its window: "Zarvo - Sum Statistics".
#pragma once

#include <string>
#include <string_view>

namespace zarvo {

inline constexpr std::string_view kMainWindowName{};
inline constexpr std::string_view kCardWindowName = "Card";
inline constexpr std::string_view kSummaryWindowName = "Portfolio Summary";
inline constexpr std::string_view kSumStatisticsWindowName = "Sum Statistics";
inline constexpr std::string_view kTotalValueWindowName = "Total Value";
inline constexpr std::string_view kReturnsWindowName = "Rates of Return";
inline constexpr std::string_view kInvestmentPieWindowName = "Investment Pie Chart";
inline constexpr std::string_view kEarningsPieWindowName = "Earnings Pie Chart";
inline constexpr std::string_view kDividendsPieWindowName = "Current Year Dividends";
inline constexpr std::string_view kYearDevelopmentWindowName = "1 Year Development";
inline constexpr std::string_view kInfoWindowName = "Info";
inline constexpr std::string_view kHelpWindowName = "Help";

// "Zarvo-" and the window's name ("Zarvo-Info", the caption of a window without a file); "Zarvo"
// for the main window.
std::string windowName(std::string_view name);
// windowName, " - " and the file: the caption of a window over the open file.
std::string windowCaption(std::string_view name, std::string_view file);
// "Zarvo - " and the window's name: the name of the window's print jobs.
std::string printJobName(std::string_view name);

} // namespace zarvo

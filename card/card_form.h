// The card form's geometry: where each cell of the card window lies, in twips from the top
// left of the window's client area, and where the yellow input box goes when a command asks
// a question over a cell.
//
// The card layer says where a question is asked (LineQuestion, YieldPrompt) and the window
// lays out its cells; both read this one table, so that the box always lands on the cell it
// asks for. Only the cells that the card's texts go into and the boxes laid over them are
// here; the fixed headings and captions are the window's own.
#pragma once

#include "core/card.h"

#include <array>
#include <cstddef>

namespace zarvo {

// The six cell arrays of a line row, named after their controls, with the caption of the
// heading above each column.
enum class CardColumn {
  No, // lblNo, "Line": the row number, 1 to 18
  Vg, // lblVg, "Particulars": the kind word ("Purchase", "Sale", "Dividend/Fee", "Carry-over")
  An, // lblAn, "Number": the number of shares bought or sold
  Da, // lblDa, "Date": the line's date in the short date form
  Du, // lblDu, "Average (unit)": the amount per share, lineTotal / number
  ZG, // lblZG, "Line Total (unit)": the line's amount, purchases and fees negative
};
inline constexpr std::size_t kCardColumnCount = 6;

enum class CellAlignment { Left, Right, Centre };
enum class CellWeight { Regular, Bold };

// The line rows: row 1 lies at kFirstRowTop, each further row kRowPitch below the one before.
// A cell is kRowHeight high, a little more than the pitch, as the layout has it.
inline constexpr int kFirstRowTop = 600;
inline constexpr int kRowPitch = 240;
inline constexpr int kRowHeight = 255;

constexpr int rowTop(int row) {
  return kFirstRowTop + kRowPitch * (row - 1);
}

struct ColumnPlace {
  int left;
  int width;
  CellAlignment alignment;
};

// In the order of CardColumn.
inline constexpr std::array<ColumnPlace, kCardColumnCount> kColumnPlaces = {{
    {240, 375, CellAlignment::Right},
    {1080, 1335, CellAlignment::Left},
    {2400, 975, CellAlignment::Right},
    {3600, 1335, CellAlignment::Right},
    {5400, 1575, CellAlignment::Right},
    {7440, 1575, CellAlignment::Right},
}};

constexpr const ColumnPlace& columnPlace(CardColumn column) {
  return kColumnPlaces[static_cast<std::size_t>(column)];
}

struct TotalsCellPlace {
  int top;
  int left;
  int width;
  CellAlignment alignment;
  CellWeight weight;
};

// lblS(1) to lblS(21), each kRowHeight high. The amounts of the four sums stand in one
// right-aligned column; the SHARES TOTAL row and the texts of the yield rows are bold, and so
// is the card total, which is the figure the whole card comes to.
inline constexpr std::array<TotalsCellPlace, 21> kTotalsCellPlaces = {{
    {4920, 7080, 1935, CellAlignment::Right, CellWeight::Regular},
    {5160, 7080, 1935, CellAlignment::Right, CellWeight::Regular},
    {5400, 7080, 1935, CellAlignment::Right, CellWeight::Regular},
    {5640, 7080, 1935, CellAlignment::Right, CellWeight::Regular},
    {5880, 240, 2295, CellAlignment::Left, CellWeight::Bold},
    {5880, 2280, 1095, CellAlignment::Right, CellWeight::Bold},
    {5880, 3600, 1935, CellAlignment::Left, CellWeight::Bold},
    {5880, 5520, 1455, CellAlignment::Right, CellWeight::Bold},
    {5880, 7080, 1935, CellAlignment::Right, CellWeight::Bold},
    {6120, 240, 3135, CellAlignment::Left, CellWeight::Bold},
    {6120, 3720, 1335, CellAlignment::Right, CellWeight::Bold},
    {6120, 5160, 375, CellAlignment::Left, CellWeight::Bold},
    {6120, 5520, 1455, CellAlignment::Right, CellWeight::Bold},
    {6120, 6960, 735, CellAlignment::Left, CellWeight::Bold},
    {6120, 7080, 1935, CellAlignment::Right, CellWeight::Regular},
    {6120, 9000, 255, CellAlignment::Left, CellWeight::Regular},
    {6360, 240, 5175, CellAlignment::Left, CellWeight::Bold},
    {6360, 5520, 1455, CellAlignment::Right, CellWeight::Bold},
    {6360, 6960, 255, CellAlignment::Centre, CellWeight::Bold},
    {6360, 7320, 1695, CellAlignment::Right, CellWeight::Regular},
    {6360, 9000, 255, CellAlignment::Left, CellWeight::Regular},
}};

// Element 1 to 21.
constexpr const TotalsCellPlace& totalsCellPlace(int element) {
  return kTotalsCellPlaces[static_cast<std::size_t>(element - 1)];
}

// The yellow box txtIn: laid over one cell after another at the top of the cell's row. Its
// left edge for the line input's four questions; over the kind and the number it starts 120
// twips left of the cell. It keeps its width everywhere but over the yield's price.
inline constexpr int kLineBoxWidth = 1695;
inline constexpr int kLineBoxHeight = 360;
inline constexpr int kKindBoxLeft = 960;
inline constexpr int kNumberBoxLeft = 2280;
inline constexpr int kDateBoxLeft = 3600;
inline constexpr int kAmountBoxLeft = 7440;
inline constexpr int kYieldPriceBoxWidth = 1500;

struct FormBox {
  int left;
  int top;
  int width;
  int height;
};

// Where txtIn waits between questions: over the kind cell of the first row.
inline constexpr FormBox kLineBoxRest{kKindBoxLeft, rowTop(1), kLineBoxWidth, kLineBoxHeight};
// The yellow box txtT, over the title.
inline constexpr FormBox kTitleBox{120, 0, 4575, 480};

} // namespace zarvo

// The list of the portfolio summary: one row per entry, shown from the entries themselves.
//
// A file of a million cards has a million rows. An item of its own for each (its text, its
// card number) cost the window more than reading and sorting the file, and as much memory
// again, so the rows are the entries: a row's text is made when the view shows it, and the
// list holds nothing but the entries it is given. It lists, selects, scrolls and is driven by
// keys and the mouse as any list of the window system; the card number of a row is its
// Qt::UserRole data.
#pragma once

#include <QListView>

#include <vector>

#include "evaluation/summary.h"

namespace zarvo::ui {

class SummaryListModel;

class SummaryList final : public QListView {
public:
  explicit SummaryList(QWidget* parent);
  ~SummaryList() override;

  // Shows these entries, which stay where they are until the next call; no row is current.
  void setEntries(const std::vector<SummaryEntry>* entries);

  int count() const;
  // The current row, or -1 for none.
  int currentRow() const;
  // Makes row current and the only one selected.
  void setCurrentRow(int row);
  // The text a row shows and the card number it stands for.
  QString rowText(int row) const;
  int rowCard(int row) const;
  // Where the row is drawn in the viewport.
  QRect rowRect(int row) const;
  // Scrolls so that the row is in sight.
  void scrollToRow(int row);

private:
  SummaryListModel* m_model = nullptr;
};

} // namespace zarvo::ui

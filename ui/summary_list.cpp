/*
 * Shows a caller's vector of summary entries as list rows without copying them: the view's methods
 * turn a row number into a model index, and the model reads the vector when asked. The vector must
 * outlive its use here and keep its contents until setEntries() is called again, with another
 * vector or with null.
 */
#include "ui/summary_list.h"

#include <QAbstractListModel>

#include "ui/windows1252.h"

namespace zarvo::ui {

class SummaryListModel final : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  // The reset makes the view forget its current row and selection, so no old row number is applied
  // to new entries. A vector that has changed needs this call again even at the same address, as
  // the model watches only the pointer.
  void setEntries(const std::vector<SummaryEntry>* entries) {
    beginResetModel();
    m_entries = entries;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() || !m_entries ? 0 : static_cast<int>(m_entries->size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!m_entries || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= m_entries->size()) {
      return {};
    }
    const SummaryEntry& entry = (*m_entries)[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
      return fromWindows1252(entry.line());
    case Qt::UserRole:
      return entry.cardNumber;
    default:
      return {};
    }
  }

private:
  const std::vector<SummaryEntry>* m_entries = nullptr;
};

SummaryList::SummaryList(QWidget* parent) : QListView(parent), m_model(new SummaryListModel(this)) {
  setModel(m_model);
}

SummaryList::~SummaryList() = default;

void SummaryList::setEntries(const std::vector<SummaryEntry>* entries) {
  m_model->setEntries(entries);
}

int SummaryList::count() const {
  return m_model->rowCount();
}

int SummaryList::currentRow() const {
  return currentIndex().row();
}

void SummaryList::setCurrentRow(int row) {
  setCurrentIndex(m_model->index(row, 0));
}

QString SummaryList::rowText(int row) const {
  return m_model->index(row, 0).data(Qt::DisplayRole).toString();
}

// A row out of range gives an invalid index with empty data, so the result is 0.
int SummaryList::rowCard(int row) const {
  return m_model->index(row, 0).data(Qt::UserRole).toInt();
}

QRect SummaryList::rowRect(int row) const {
  return visualRect(m_model->index(row, 0));
}

void SummaryList::scrollToRow(int row) {
  scrollTo(m_model->index(row, 0));
}

} // namespace zarvo::ui

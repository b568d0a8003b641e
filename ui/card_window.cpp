#include "ui/card_window.h"

#include "core/portfolio_state.h"
#include "ui/help_window.h"
#include "ui/info_window.h"
#include "ui/pictures.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_style.h"
#include "ui/windows1252.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <string>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 9375;
constexpr double kHeight = 6585;
const QColor kCardGrey{192, 192, 192};

constexpr double kRowTop = 600;
constexpr double kRowPitch = 240;
constexpr double kRowHeight = 255;
constexpr double kHeadingTop = 360;
constexpr double kHeadingHeight = 240;
constexpr double kCellFontSize = 9.75;
constexpr double kTitleFontSize = 13.5;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignTop;

const char* const kCaptionProperty = "caption";

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

QString indexedName(const char* arrayName, int index) {
  return QString::fromLatin1(arrayName) + u'(' + QString::number(index) + u')';
}

void setLabelCaption(QLabel& label, const QString& caption) {
  label.setProperty(kCaptionProperty, caption);
  label.setText(shownCaption(caption));
}

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& caption, double left,
                 double top, double width, double height, const QFont& font,
                 Qt::Alignment alignment) {
  QLabel* label = makeLabel(parent, "", QString(), left, top, width, height, font, alignment);
  label->setObjectName(objectName);
  setLabelCaption(*label, caption);
  return label;
}

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& caption, double left,
                 double top, double width, double height, FontWeight weight,
                 Qt::Alignment alignment) {
  return addLabel(parent, objectName, caption, left, top, width, height,
                  programFont(kCellFontSize, weight), alignment);
}

double rowTop(int row) {
  return kRowTop + kRowPitch * (row - 1);
}

struct CellColumn {
  const char* designName;
  double left;
  double width;
  Qt::Alignment alignment;
};

// In the order of CardColumn.
constexpr std::array<CellColumn, kCardColumnCount> kCellColumns = {{
    {"lblNo", 240, 375, kRight},
    {"lblVg", 1080, 1335, kLeft},
    {"lblAn", 2400, 975, kRight},
    {"lblDa", 3600, 1335, kRight},
    {"lblDu", 5400, 1575, kRight},
    {"lblZG", 7440, 1575, kRight},
}};

struct TotalsCell {
  double top;
  double left;
  double width;
  Qt::Alignment alignment;
  FontWeight weight;
};

// lblS(1) to lblS(21). The amounts of the four sums stand in one right-aligned column; the
// SHARES TOTAL row and the texts of the yield rows are bold, and so is the card total, which
// is the figure the whole card comes to.
constexpr std::array<TotalsCell, kTotalsCells> kTotalsCellLayout = {{
    {4920, 7080, 1935, kRight, FontWeight::Regular},
    {5160, 7080, 1935, kRight, FontWeight::Regular},
    {5400, 7080, 1935, kRight, FontWeight::Regular},
    {5640, 7080, 1935, kRight, FontWeight::Regular},
    {5880, 240, 2295, kLeft, FontWeight::Bold},
    {5880, 2280, 1095, kRight, FontWeight::Bold},
    {5880, 3600, 1935, kLeft, FontWeight::Bold},
    {5880, 5520, 1455, kRight, FontWeight::Bold},
    {5880, 7080, 1935, kRight, FontWeight::Bold},
    {6120, 240, 3135, kLeft, FontWeight::Bold},
    {6120, 3720, 1335, kRight, FontWeight::Bold},
    {6120, 5160, 375, kLeft, FontWeight::Bold},
    {6120, 5520, 1455, kRight, FontWeight::Bold},
    {6120, 6960, 735, kLeft, FontWeight::Bold},
    {6120, 7080, 1935, kRight, FontWeight::Regular},
    {6120, 9000, 255, kLeft, FontWeight::Regular},
    {6360, 240, 5175, kLeft, FontWeight::Bold},
    {6360, 5520, 1455, kRight, FontWeight::Bold},
    {6360, 6960, 255, kCentre, FontWeight::Bold},
    {6360, 7320, 1695, kRight, FontWeight::Regular},
    {6360, 9000, 255, kLeft, FontWeight::Regular},
}};

// A line control: painted only, like the window's other shapes.
QWidget* addLine(QWidget* parent, const char* objectName, double left, double right, double y,
                 int widthPixels) {
  auto* line = new QWidget(parent);
  line->setObjectName(QString::fromLatin1(objectName));
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->setFocusPolicy(Qt::NoFocus);
  setBackground(*line, Qt::black);
  const int x = twipsToPixels(left);
  line->setGeometry(x, twipsToPixels(y) - widthPixels / 2, twipsToPixels(right) - x, widthPixels);
  return line;
}

QLineEdit* addInputBox(QWidget* parent, const char* objectName, double left, double top,
                       double width, double height, double pointSize) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(objectName));
  box->setFont(programFont(pointSize, FontWeight::Bold));
  setFieldBackground(*box, kInputYellow);
  placeChild(*box, left, top, width, height);
  box->hide();
  return box;
}

QAction* addItem(QMenu* menu, const QString& designName, const QString& caption,
                 const QKeySequence& shortcut = {}) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(designName);
  item->setShortcut(shortcut);
  return item;
}

QAction* addItem(QMenu* menu, const char* designName, const char* caption,
                 const QKeySequence& shortcut = {}) {
  return addItem(menu, QString::fromLatin1(designName), QString::fromLatin1(caption), shortcut);
}

QMenu* addSubmenu(QMenu* parent, const char* designName, const char* caption) {
  QMenu* submenu = parent->addMenu(QString::fromLatin1(caption));
  submenu->setObjectName(QString::fromLatin1(designName));
  return submenu;
}

void addSeparator(QMenu* menu, const char* designName) {
  menu->addSeparator()->setObjectName(QString::fromLatin1(designName));
}

// What closing forgets of a card: its changes and its yield, which belong to this sitting.
void forgetCardSitting(Card& card) {
  card.changed = 0;
  card.saleDay = 0;
  card.saleMonth = 0;
  card.saleYear = 0;
  card.salePrice = 0.0f;
  card.yieldPa = 0.0f;
}

// The display is quick, but it is a command of its own and shows the hourglass while it runs.
class WaitCursor {
public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

ClipboardContent systemClipboardContent() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText() ? ClipboardContent::Text : ClipboardContent::NoText;
}

QString shownCaption(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) {
      ++i;
    }
    shown += caption[i];
  }
  return shown;
}

QString captionOf(const QLabel& label) {
  return label.property(kCaptionProperty).toString();
}

CardWindow::CardWindow(Services services) : m_services(services) {
  setObjectName(QStringLiteral("frmKarte"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(programIcon());

  auto* client = new QWidget(this);
  setBackground(*client, kCardGrey);
  setCentralWidget(client);

  PortfolioState& state = m_services.state;
  state.MainCaption = "Zarvo-Card - " + state.CurrentFile;
  setWindowTitle(QStringLiteral("Zarvo-Card - ") + pathText(state.CurrentFile));

  createHeadRow(client);
  createLineGrid(client);
  createTotals(client);
  createInputBoxes(client);
  createMenus();

  // The layout's client area lies below the menu bar.
  const double menuHeight = pixelsToTwips(menuBar()->sizeHint().height());
  placeWindow(*this, CenterOnScreen(kWidth, kHeight), kWidth, kHeight + menuHeight);
  setFixedSize(size());
}

CardWindow::~CardWindow() = default;

void CardWindow::createHeadRow(QWidget* client) {
  m_lblT = addLabel(client, QStringLiteral("lblT"), QString(), 120, 0, 4575, 375,
                    programFont(kTitleFontSize, FontWeight::Bold), kLeft);
  m_lblsz = addLabel(client, QStringLiteral("lblsz"), QString(), 8520, 0, 735, kRowHeight,
                     FontWeight::Regular, kRight);
  // The path is in the caption already; the label keeps it for the display without taking
  // room in the head row.
  m_lblpd = addLabel(client, QStringLiteral("lblpd"), QString(), 4800, 0, 3600, kRowHeight,
                     FontWeight::Regular, kLeft);
  m_lblpd->hide();

  const QString unit = fromUtf8(m_services.state.CurrencyUnit);
  struct Heading {
    const char* designName;
    QString caption;
    double left;
    double width;
    Qt::Alignment alignment;
  };
  const std::array<Heading, 6> headings = {{
      {"lbl1", QStringLiteral("Line"), 0, 735, kRight},
      {"lbl2", QStringLiteral("Particulars"), 1080, 1215, kLeft},
      {"lbl3", QStringLiteral("Number"), 2400, 1095, kRight},
      {"lbl4", QStringLiteral("Date"), 3600, 1215, kRight},
      {"lbl5", QStringLiteral("Average (") + unit + u')', 5040, 2055, kRight},
      {"lbl6", QStringLiteral("Line Total (") + unit + u')', 7200, 1935, kRight},
  }};
  for (const Heading& heading : headings) {
    addLabel(client, QString::fromLatin1(heading.designName), heading.caption, heading.left,
             kHeadingTop, heading.width, kHeadingHeight, FontWeight::Bold, heading.alignment);
  }
}

void CardWindow::createLineGrid(QWidget* client) {
  auto* grid = new OutlinedBox(client, Qt::white, Qt::black);
  grid->setObjectName(QStringLiteral("shp1"));
  placeChild(*grid, 120, kRowTop, 9135, 4335);

  for (std::size_t c = 0; c < kCardColumnCount; ++c) {
    const CellColumn& column = kCellColumns[c];
    for (int row = 1; row <= kMaxLines; ++row) {
      const QString caption =
          c == static_cast<std::size_t>(CardColumn::No) ? QString::number(row) : QString();
      m_cells[c][static_cast<std::size_t>(row - 1)] =
          addLabel(client, indexedName(column.designName, row), caption, column.left, rowTop(row),
                   column.width, kRowHeight, FontWeight::Regular, column.alignment);
    }
  }
}

void CardWindow::createTotals(QWidget* client) {
  addLine(client, "lne1", 120, 9240, 5880, 2);

  struct Caption {
    const char* designName;
    const char* caption;
    double left;
    double top;
    double width;
  };
  constexpr std::array<Caption, 5> captions = {{
      {"lbl7", "TOTALS:", 240, 4920, 1335},
      {"lbl8", "Profit/loss from 'carry-over' lines:", 3600, 4920, 3375},
      {"lbl9", "Total payments for purchases:", 3600, 5160, 3375},
      {"lbl10", "Total receipts from sales:", 3600, 5400, 3375},
      {"lbl11", "Dividends/fees:", 3600, 5640, 3375},
  }};
  for (const Caption& caption : captions) {
    addLabel(client, QString::fromLatin1(caption.designName), QString::fromLatin1(caption.caption),
             caption.left, caption.top, caption.width, kRowHeight, FontWeight::Regular, kLeft);
  }

  for (int i = 1; i <= kTotalsCells; ++i) {
    const TotalsCell& layout = kTotalsCellLayout[static_cast<std::size_t>(i - 1)];
    m_lblS[static_cast<std::size_t>(i - 1)] =
        addLabel(client, indexedName("lblS", i), QString(), layout.left, layout.top, layout.width,
                 kRowHeight, layout.weight, layout.alignment);
  }
}

void CardWindow::createInputBoxes(QWidget* client) {
  // txtIn waits over the kind cell of the first row until the line editor moves it.
  m_txtIn = addInputBox(client, "txtIn", 960, kHeadingTop + kRowPitch, 1695, 360, kCellFontSize);
  m_txtT = addInputBox(client, "txtT", 120, 0, 4575, 480, kTitleFontSize);
  m_txtT->setMaxLength(static_cast<int>(kTitleLength));
}

void CardWindow::createMenus() {
  createCardMenu();
  createClipboardMenu();
  createHelpMenu();
}

void CardWindow::createCardMenu() {
  m_cardMenu = menuBar()->addMenu(QStringLiteral("&Card"));
  m_cardMenu->setObjectName(QStringLiteral("mnuKb"));

  m_closeCard = addItem(m_cardMenu, "mnuKs", "&Close Card", QKeySequence(Qt::CTRL | Qt::Key_S));
  addSeparator(m_cardMenu, "mnuTl1");
  m_addLine = addItem(m_cardMenu, "mnuZa", "&Add Line ...", QKeySequence(Qt::CTRL | Qt::Key_A));

  QMenu* editLine = addSubmenu(m_cardMenu, "mnuZkh", "&Edit Line ...");
  QMenu* deleteLine = addSubmenu(m_cardMenu, "mnuZlh", "&Delete Line");
  for (int k = 1; k <= kMaxLines; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    m_editLine[index] = addItem(editLine, indexedName("mnuZk", k), QString::number(k));
    m_deleteLine[index] = addItem(deleteLine, indexedName("mnuZl", k), QString::number(k));
  }

  m_combineMenu = addSubmenu(m_cardMenu, "mnuZvh", "Com&bine 2 lines");
  // The fixed first item: it has no caption and combines nothing.
  m_combineItems.push_back(addItem(m_combineMenu, indexedName("mnuZv", 0), QString()));

  addItem(m_cardMenu, "mnuKt", "Edit Card &Title ...", QKeySequence(Qt::CTRL | Qt::Key_T));
  addSeparator(m_cardMenu, "mnuTl2");
  m_yield =
      addItem(m_cardMenu, "mnuRb", "Calculate &Yield ...", QKeySequence(Qt::CTRL | Qt::Key_Y));
  addSeparator(m_cardMenu, "mnuTl3");
  addItem(m_cardMenu, "mnuKd", "&Print Card", QKeySequence(Qt::CTRL | Qt::Key_P));
  addSeparator(m_cardMenu, "mnuTl4");

  m_deleteCardMenu = addSubmenu(m_cardMenu, "mnuKlh", "Delete Card");
  // Choosing the question does nothing; choosing YES is the confirmation.
  addItem(m_deleteCardMenu, "mnuKl1", "ARE YOU SURE ?");
  addItem(m_deleteCardMenu, "mnuKl", "     ---  YES  ---");

  connect(m_closeCard, &QAction::triggered, this, &CardWindow::closeCard);
}

void CardWindow::createClipboardMenu() {
  QMenu* clipboard = menuBar()->addMenu(QStringLiteral("C&lipboard"));
  clipboard->setObjectName(QStringLiteral("mnuCl"));
  addItem(clipboard, "mnuClc", "&Copy key data", QKeySequence(Qt::CTRL | Qt::Key_C));
  m_paste =
      addItem(clipboard, "mnuClp", "&Paste to a new card", QKeySequence(Qt::CTRL | Qt::Key_V));
}

void CardWindow::createHelpMenu() {
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHh"));
  QAction* introduction = addItem(help, "mnuH1", "I&ntroduction ...");
  QAction* commands = addItem(help, "mnuH2", "&Commands and Menus ...", QKeySequence(Qt::Key_F1));
  addSeparator(help, "mnuTl");
  QAction* info = addItem(help, "mnuIn", "&Info ...");

  connect(introduction, &QAction::triggered, this,
          [this] { showHelp(m_services.state, HelpPage::Introduction, this); });
  connect(commands, &QAction::triggered, this,
          [this] { showHelp(m_services.state, HelpPage::CommandsAndMenus, this); });
  connect(info, &QAction::triggered, this, [this] { showInfo(this); });
}

void CardWindow::showCard(const CardView& view) {
  applyCommands(view.commands);

  setLabelCaption(*m_lblT, fromWindows1252(view.lblT));
  setLabelCaption(*m_lblsz, fromUtf8(view.lblsz));
  setLabelCaption(*m_lblpd, pathText(view.lblpd));

  for (int row = 1; row <= kMaxLines; ++row) {
    const CardRowCells& cells = view.row(row);
    setLabelCaption(cell(CardColumn::Vg, row), fromUtf8(cells.lblVg));
    setLabelCaption(cell(CardColumn::An, row), fromUtf8(cells.lblAn));
    setLabelCaption(cell(CardColumn::Da, row), fromUtf8(cells.lblDa));
    setLabelCaption(cell(CardColumn::Du, row), fromUtf8(cells.lblDu));
    setLabelCaption(cell(CardColumn::ZG, row), fromUtf8(cells.lblZG));
  }
  for (int i = 1; i <= kTotalsCells; ++i) {
    setLabelCaption(lblS(i), fromUtf8(view.lblS(i)));
  }
}

void CardWindow::displayCard() {
  const WaitCursor hourglass;
  showCard(Sub_showcard(m_services.state, m_services.regional, systemClipboardContent()));
}

void CardWindow::applyCommands(const CardCommands& commands) {
  m_closeCard->setText(latin1(commands.closeCaption));
  m_yield->setText(latin1(commands.yieldCaption));
  m_yield->setEnabled(commands.yieldEnabled);
  m_addLine->setEnabled(commands.addLineEnabled);
  for (int k = 1; k <= kMaxLines; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    m_editLine[index]->setEnabled(k <= commands.lineItemsOffered);
    m_deleteLine[index]->setEnabled(k <= commands.lineItemsOffered);
  }
  rebuildCombineItems(commands.combineItems);
  m_deleteCardMenu->setEnabled(commands.deleteCardEnabled);
  m_paste->setEnabled(commands.pasteEnabled);
}

void CardWindow::rebuildCombineItems(const std::vector<CombineItem>& items) {
  while (m_combineItems.size() > 1) {
    delete m_combineItems.back();
    m_combineItems.pop_back();
  }
  for (const CombineItem& item : items) {
    QAction* added =
        addItem(m_combineMenu, indexedName("mnuZv", static_cast<int>(m_combineItems.size())),
                latin1(item.caption));
    added->setData(QList<QVariant>{item.first, item.second});
    m_combineItems.push_back(added);
  }
}

void CardWindow::refreshPaste() {
  m_paste->setEnabled(systemClipboardContent() == ClipboardContent::Text);
}

void CardWindow::closeCard() {
  // A changed card closes only through the save question; until the window asks it, a changed
  // card stays open.
  if (m_services.state.card.changed != 0) {
    return;
  }
  leaveCard();
}

void CardWindow::leaveCard() {
  forgetCardSitting(m_services.state.card);
  rebuildCombineItems({});
  // The summary appears before this window goes, so that the user never sees no window.
  emit closed();
  m_leaving = true;
  close();
}

void CardWindow::keyPressEvent(QKeyEvent* event) {
  refreshPaste();
  if (event->key() == Qt::Key_Escape) {
    closeCard();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void CardWindow::mousePressEvent(QMouseEvent* event) {
  // The cells let the press through, so the pop-up opens over them too.
  if (event->button() == Qt::RightButton && m_cardMenu->isEnabled()) {
    m_cardMenu->popup(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QMainWindow::mousePressEvent(event);
}

void CardWindow::closeEvent(QCloseEvent* event) {
  if (m_leaving) {
    event->accept();
    return;
  }
  // Closed from the desktop: the card is closed as "&Close Card" closes it, once this event is
  // over, since a window cannot be closed again from inside its own close.
  event->ignore();
  QTimer::singleShot(0, this, &CardWindow::closeCard);
}

QLabel& CardWindow::label(std::string_view designName) {
  auto* found = findChild<QLabel*>(latin1(designName));
  Q_ASSERT(found);
  return *found;
}

QLabel& CardWindow::cell(CardColumn column, int row) {
  return *m_cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row - 1)];
}

QLabel& CardWindow::lblS(int i) {
  return *m_lblS[static_cast<std::size_t>(i - 1)];
}

QAction& CardWindow::action(std::string_view designName) {
  auto* found = findChild<QAction*>(latin1(designName));
  Q_ASSERT(found);
  return *found;
}

QMenu& CardWindow::menu(std::string_view designName) {
  auto* found = findChild<QMenu*>(latin1(designName));
  Q_ASSERT(found);
  return *found;
}

std::vector<QAction*> CardWindow::combineItems() const {
  return m_combineItems;
}

} // namespace zarvo::ui

// The window builds itself in named steps: create the controls, place them, connect them,
// then the tab order and the wheel guard.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include "creationrules.h"
#include "facecombobox.h"
#include "filenames.h"
#include "fonttoolspage.h"
#include "fontview.h"
#include "mainwindow.h"
#include "qtdialogs.h"
#include "spinedit.h"
#include "wheelguard.h"

// Resources of a static library are registered by hand.
static void InitResources() { Q_INIT_RESOURCE(glyphsmithwerk); }

namespace gsw::ui {

namespace {

template <class T>
T* Make(QWidget* Parent, const char* Name) {
  auto* Widget = new T(Parent);
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Box = Make<QCheckBox>(Parent, Name);
  Box->setText(QString::fromUtf8(Caption));
  return Box;
}

TSpinEdit* MakeSpin(QWidget* Parent, const char* Name, int Min, int Max, int Value, bool Enabled = true) {
  auto* Box = Make<TSpinEdit>(Parent, Name);
  Box->setRange(Min, Max);
  Box->setValue(Value);
  Box->setEnabled(Enabled);
  return Box;
}

QToolButton* MakeButton(QWidget* Parent, const char* Name, const char* Icon, const char* Hint) {
  auto* Button = Make<QToolButton>(Parent, Name);
  Button->setIcon(QIcon(QLatin1String(Icon)));
  Button->setIconSize(QSize(20, 20));
  Button->setToolTip(QString::fromUtf8(Hint));
  Button->setAutoRaise(false);
  return Button;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Label = Make<QLabel>(Parent, Name);
  Label->setText(QString::fromUtf8(Caption));
  return Label;
}

// The longest text the layout gives a fixed room: the type list's first item, 191 pixels
// wide with its arrow. Tahoma -11 draws it in about this many pixels.
constexpr int TahomaReferenceWidth = 160;
const char* const ReferenceText = "4 color compressed, variable width";

// Tahoma at 11 pixels is the window's font. Where it is missing, an installed face, drawn
// narrower where it is wider than Tahoma, so every caption fits the place it is given.
QFont WindowFont() {
  QFont Font;
  for (const char* Face : {"Tahoma", "Liberation Sans", "Arial", "WenQuanYi Micro Hei", "DejaVu Sans"}) {
    const QString Name = QLatin1String(Face);
    if (QString::fromStdString(ResolveFace(Face)).compare(Name, Qt::CaseInsensitive) == 0) {
      Font.setFamilies({Name});
      break;
    }
  }
  Font.setPixelSize(11);
  const int Width = QFontMetrics(Font).horizontalAdvance(QLatin1String(ReferenceText));
  if (Width > TahomaReferenceWidth) Font.setStretch(std::max(75, TahomaReferenceWidth * 100 / Width));
  return Font;
}

// Group boxes as the layout expects them: the caption sits on the frame's top line, so
// controls placed 14 pixels down lie inside the frame, below the caption.
const char* const GroupBoxStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px;"
    " padding: 0px 2px; }";

}  // namespace

TfrmMain::TfrmMain(std::unique_ptr<IDialogs> Dialogs, QWidget* Parent)
    : QMainWindow(Parent), FDialogs(std::move(Dialogs)), FGenerator(std::make_unique<TFontGenerator>()) {
  InitResources();
  if (!FDialogs) FDialogs = std::make_unique<TQtDialogs>(this);

  // No application display name: Qt would append it to every dialog's title.
  setWindowTitle(QLatin1String(Title));
  setWindowIcon(QIcon(QStringLiteral(":/icons/glyphsmithwerk.png")));
  setFont(WindowFont());

  CreateControls();
  PlaceControls();
  ConnectControls();
  SetTabOrder();
  GuardWheel();

  // The same places as the CLI, the table beside the program under the program's name.
  const QString Program = QCoreApplication::applicationFilePath();
  for (const std::string& File : StartupTableCandidates(
           ToFileName(Program), ToFileName(QFileInfo(Program).completeBaseName() + QStringLiteral(".ini"))))
    StartupTableFiles << FromFileName(File);

  // Tahoma is seldom installed: start with the face that is drawn in its place, so the
  // face named in the options and the file name is the face of the glyphs.
  GenerationFont.FaceName = ResolveFace("Tahoma");
  GenerationFont.Size = 16;
  QStringList Faces;
  for (const std::string& Face : InstalledFaces()) Faces << QString::fromStdString(Face);
  cmbFont->addItems(Faces);
  SelectFace(QString::fromStdString(GenerationFont.FaceName));
  seFontSize->setValue(GenerationFont.Size);
  SyncStyleBoxes();
  IgnoringFailures([this] { cmbFontChange(); });
  cmbFonType->setCurrentIndex(0);
  SetWidthSteps(1);
  DigitWidth = 0;

  auto* Tools = new TFontToolsPage(*this, tsTools);
  Tools->setObjectName(QStringLiteral("ToolsPage"));
  Tools->InstallDropTarget(this);
  InstallToolsPage(Tools, [Tools] { Tools->DrawSampleText(); });
  // Each box on its own: a sheet on a parent would cut the font's inheritance below it.
  for (QGroupBox* Box : findChildren<QGroupBox*>()) Box->setStyleSheet(QLatin1String(GroupBoxStyle));

  resize(StartWidth, StartHeight);
  if (QScreen* Screen = QGuiApplication::primaryScreen()) {
    QRect Frame(QPoint(0, 0), size());
    Frame.moveCenter(Screen->availableGeometry().center());
    move(Frame.topLeft());
  }
}

TfrmMain::~TfrmMain() {
  // The pages and the view go first, while the fields their signals reach still exist.
  pcMain->disconnect(this);
  Splitter->disconnect(this);
  FontView->OnResize = {};
  FontView->OnPaint = {};
  FontView->OnMouseMove = {};
  delete Splitter;
}

void TfrmMain::CreateControls() {
  Splitter = Make<QSplitter>(this, "Splitter");
  Splitter->setOrientation(Qt::Vertical);
  Splitter->setHandleWidth(2);
  Splitter->setChildrenCollapsible(false);
  Splitter->setOpaqueResize(true);
  setCentralWidget(Splitter);

  pcMain = Make<QTabWidget>(Splitter, "pcMain");
  tsCreation = Make<QWidget>(nullptr, "tsCreation");
  tsTools = Make<QWidget>(nullptr, "tsTools");
  pcMain->addTab(tsCreation, tr("Font Creation"));
  pcMain->addTab(tsTools, tr("Font Tools"));
  pcMain->setCurrentIndex(0);

  FontView = Make<TFontView>(Splitter, "FontView");
  FontView->SetTopStrip(Splitter->handleWidth());
  Splitter->addWidget(pcMain);
  Splitter->addWidget(FontView);
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  Splitter->setSizes({230, 250});

  StatusPanel0 = Make<QLabel>(nullptr, "StatusPanel0");
  StatusPanel0->setFixedWidth(250);
  StatusPanel1 = Make<QLabel>(nullptr, "StatusPanel1");
  StatusPanel1->setMinimumWidth(50);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->addWidget(StatusPanel0);
  statusBar()->addWidget(StatusPanel1, 1);

  QWidget* Page = tsCreation;
  gbPreset = Make<QGroupBox>(Page, "gbPreset");
  gbPreset->setTitle(tr("Preset"));
  cmbPresets = Make<QComboBox>(gbPreset, "cmbPresets");
  btnOpenTable = MakeButton(gbPreset, "btnOpenTable", ":/icons/opentable.png", "Select Unicode Conversion Table...");
  pbFontCreate = Make<QProgressBar>(Page, "pbFontCreate");
  pbFontCreate->setTextVisible(false);
  pbFontCreate->hide();

  gbSaveFon = Make<QGroupBox>(Page, "gbSaveFon");
  gbSaveFon->setTitle(tr("Save Mediatek Font"));
  cmbFonType = Make<QComboBox>(gbSaveFon, "cmbFonType");
  cmbFonType->addItems({QStringLiteral("4 color compressed, variable width"),
                        QStringLiteral("2 color uncompressed, fix width")});
  btnSaveFon = MakeButton(gbSaveFon, "btnSaveFon", ":/icons/save.png", "Save As Mediatek Font...");

  gbFont = Make<QGroupBox>(Page, "gbFont");
  gbFont->setTitle(tr("Font"));
  cmbFont = Make<TFaceComboBox>(gbFont, "cmbFont");
  btnFont = MakeButton(gbFont, "btnFont", ":/icons/fontdialog.png", "Font dialog...");
  Label1 = MakeLabel(gbFont, "Label1", "Size:");
  seFontSize = MakeSpin(gbFont, "seFontSize", FontSizeRange.Min, FontSizeRange.Max, 16);
  cbBold = MakeCheck(gbFont, "cbBold", "Bold");
  cbItalic = MakeCheck(gbFont, "cbItalic", "Italic");
  Label2 = MakeLabel(gbFont, "Label2", "Outline:");
  seOutline = MakeSpin(gbFont, "seOutline", OutlineRange.Min, OutlineRange.Max, 0);

  gbFontOptions = Make<QGroupBox>(Page, "gbFontOptions");
  gbFontOptions->setTitle(tr("Font Character Generation Options"));
  QWidget* G = gbFontOptions;
  cbExtraNarrow = MakeCheck(G, "cbExtraNarrow", "Cut left-right background columns");
  Label3 = MakeLabel(G, "Label3", "Min width:");
  seMinWidth = MakeSpin(G, "seMinWidth", MinWidthRange.Min, MinWidthRange.Max, 2, false);
  Label4 = MakeLabel(G, "Label4", "Space chars min width:");
  seSpaceWidth = MakeSpin(G, "seSpaceWidth", SpaceWidthRange.Min, SpaceWidthRange.Max, 8);
  cbBackColor2 = MakeCheck(G, "cbBackColor2", "Background color2 for 0xA0");
  cbSameWidthNumbers = MakeCheck(G, "cbSameWidthNumbers", "Numbers have same width");
  cbRightMargin = MakeCheck(G, "cbRightMargin", "Right margin:");
  seRightMargin = MakeSpin(G, "seRightMargin", RightMarginRange.Min, RightMarginRange.Max, 1, false);
  cbWidth4 = MakeCheck(G, "cbWidth4", "Widths are a multiple of 4");
  cbTopCut = MakeCheck(G, "cbTopCut", "Top cut:");
  seTopCut = MakeSpin(G, "seTopCut", TopCutRange.Min, TopCutRange.Max, 1, false);
  cbBottomCut = MakeCheck(G, "cbBottomCut", "Bottom cut:");
  seBottomCut = MakeSpin(G, "seBottomCut", BottomCutRange.Min, BottomCutRange.Max, 1, false);
  cbDispInvalidUnicodeChars = MakeCheck(G, "cbDispInvalidUnicodeChars", "Display Invalid Unicode Chars");

  Label5 = MakeLabel(Page, "Label5", "Import options from file or filename:");
  btnImportOptions =
      MakeButton(Page, "btnImportOptions", ":/icons/importoptions.png", "Import options from filename...");
}

void TfrmMain::PlaceControls() {
  // The page's design width is the width it has at the start size; group boxes keep theirs.
  FDesignWidths[tsCreation] = -1;
  Place(gbPreset, 8, 6, 473, 50, TAnchor::Stretch);
  Place(cmbPresets, 9, 18, 427, 21, TAnchor::Stretch);
  Place(btnOpenTable, 439, 14, 28, 28, TAnchor::Right);
  Place(pbFontCreate, 19, 26, 422, 17, TAnchor::Stretch);
  Place(gbSaveFon, 488, 6, 237, 50, TAnchor::Right);
  Place(cmbFonType, 9, 18, 191, 21, TAnchor::Stretch);
  Place(btnSaveFon, 203, 14, 28, 28);
  Place(gbFont, 8, 60, 336, 84);
  Place(cmbFont, 9, 19, 286, 22);
  Place(btnFont, 300, 18, 28, 28);
  PlaceLabel(Label1, 11, 57);
  Place(seFontSize, 54, 53, 49, 22);
  Place(cbBold, 112, 55, 48, 17);
  Place(cbItalic, 164, 55, 48, 17);
  PlaceLabel(Label2, 234, 57);
  Place(seOutline, 278, 53, 49, 22);
  Place(gbFontOptions, 351, 60, 374, 135);
  Place(cbExtraNarrow, 9, 18, 188, 17);
  PlaceLabel(Label3, 203, 20);
  Place(seMinWidth, 317, 14, 49, 22);
  PlaceLabel(Label4, 203, 40);
  Place(seSpaceWidth, 317, 35, 49, 22);
  Place(cbBackColor2, 9, 38, 157, 17);
  Place(cbSameWidthNumbers, 9, 59, 154, 17);
  Place(cbRightMargin, 203, 59, 111, 17);
  Place(seRightMargin, 317, 56, 49, 22);
  Place(cbWidth4, 203, 83, 163, 17);
  Place(cbTopCut, 9, 83, 66, 17);
  Place(seTopCut, 94, 80, 49, 22);
  Place(cbBottomCut, 9, 108, 79, 17);
  Place(seBottomCut, 94, 105, 49, 22);
  Place(cbDispInvalidUnicodeChars, 203, 108, 161, 17);
  PlaceLabel(Label5, 10, 167);
  Place(btnImportOptions, 185, 158, 28, 28);
  pbFontCreate->raise();
  for (QWidget* Parent : std::initializer_list<QWidget*>{tsCreation, gbPreset, gbSaveFon, gbFont, gbFontOptions})
    FitCaptions(Parent);

  for (const auto& [Parent, Width] : FDesignWidths) Parent->installEventFilter(this);
}

void TfrmMain::Place(QWidget* Widget, int Left, int Top, int Width, int Height, TAnchor Anchor) {
  Widget->setGeometry(Left, Top, Width, Height);
  if (Anchor == TAnchor::Left) return;
  QWidget* Parent = Widget->parentWidget();
  if (!FDesignWidths.count(Parent)) FDesignWidths[Parent] = Parent->width();
  FPlacements.push_back({Widget, QRect(Left, Top, Width, Height), Anchor});
}

void TfrmMain::PlaceLabel(QLabel* Label, int Left, int Top) {
  Label->move(Left, Top);
  Label->adjustSize();
}

// A caption drawn wider than its place takes the free room on its right, up to the next
// control of its row or the frame of its group box.
void TfrmMain::FitCaptions(QWidget* Parent) {
  const QList<QWidget*> Children = Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const int Right = qobject_cast<QGroupBox*>(Parent) ? Parent->width() - 3 : Parent->width();
  for (QWidget* Caption : Children) {
    if (!qobject_cast<QCheckBox*>(Caption) && !qobject_cast<QLabel*>(Caption)) continue;
    const QRect Own = Caption->geometry();
    int Room = Right - Own.left();
    for (QWidget* Other : Children) {
      const QRect R = Other->geometry();
      if (Other == Caption || Other->isHidden() || R.left() <= Own.left()) continue;
      if (R.top() <= Own.bottom() && Own.top() <= R.bottom()) Room = std::min(Room, R.left() - 1 - Own.left());
    }
    Caption->resize(std::max(Own.width(), std::min(Caption->sizeHint().width(), Room)), Own.height());
  }
}

// Keeps the anchored controls of Parent at their distance from its right edge.
void TfrmMain::Reanchor(QWidget* Parent) {
  // The page follows the window: its anchored controls move by as much as the window is
  // wider than at the start. Group boxes follow their own width.
  const int Design = FDesignWidths[Parent];
  const int Delta = Design < 0 ? width() - StartWidth : Parent->width() - Design;
  for (const TPlacement& P : FPlacements) {
    if (P.Widget->parentWidget() != Parent) continue;
    QRect R = P.Design;
    if (P.Anchor == TAnchor::Stretch) R.setWidth(std::max(1, R.width() + Delta));
    if (P.Anchor == TAnchor::Right) R.moveLeft(R.left() + Delta);
    P.Widget->setGeometry(R);
  }
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Resize) {
    auto* Widget = qobject_cast<QWidget*>(Watched);
    if (Widget && FDesignWidths.count(Widget)) Reanchor(Widget);
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TfrmMain::ConnectControls() {
  auto Activated = [this](QComboBox* Box, void (TfrmMain::*Handler)()) {
    connect(Box, &QComboBox::activated, this, [this, Handler] { Command([this, Handler] { (this->*Handler)(); }); });
  };
  auto Toggled = [this](QCheckBox* Box, void (TfrmMain::*Handler)()) {
    connect(Box, &QCheckBox::toggled, this, [this, Handler] { Command([this, Handler] { (this->*Handler)(); }); });
  };
  auto Changed = [this](TSpinEdit* Box, void (TfrmMain::*Handler)()) {
    connect(Box, &TSpinEdit::Changed, this, [this, Handler] { Command([this, Handler] { (this->*Handler)(); }); });
  };
  auto Clicked = [this](QToolButton* Button, void (TfrmMain::*Handler)()) {
    connect(Button, &QToolButton::clicked, this,
            [this, Handler] { Command([this, Handler] { (this->*Handler)(); }); });
  };

  Activated(cmbPresets, &TfrmMain::cmbPresetsChange);
  Activated(cmbFonType, &TfrmMain::cmbFonTypeChange);
  Activated(cmbFont, &TfrmMain::cmbFontChange);
  Clicked(btnOpenTable, &TfrmMain::btnOpenTableClick);
  Clicked(btnSaveFon, &TfrmMain::btnSaveFonClick);
  Clicked(btnFont, &TfrmMain::btnFontClick);
  Clicked(btnImportOptions, &TfrmMain::btnImportOptionsClick);
  Changed(seFontSize, &TfrmMain::seFontSizeChange);
  Changed(seOutline, &TfrmMain::seOutlineChange);
  Changed(seMinWidth, &TfrmMain::seMinWidthChange);
  Changed(seSpaceWidth, &TfrmMain::seMinWidthChange);
  Changed(seRightMargin, &TfrmMain::seRightMarginChange);
  Changed(seTopCut, &TfrmMain::seTopCutChange);
  Changed(seBottomCut, &TfrmMain::seBottomCutChange);
  Toggled(cbBold, &TfrmMain::cbBoldClick);
  Toggled(cbItalic, &TfrmMain::cbItalicClick);
  Toggled(cbExtraNarrow, &TfrmMain::cbExtraNarrowClick);
  Toggled(cbRightMargin, &TfrmMain::cbRightMarginClick);
  Toggled(cbTopCut, &TfrmMain::cbTopCutClick);
  Toggled(cbBottomCut, &TfrmMain::cbBottomCutClick);
  Toggled(cbBackColor2, &TfrmMain::cbBackColor2Click);
  Toggled(cbSameWidthNumbers, &TfrmMain::cbSameWidthNumbersClick);
  Toggled(cbWidth4, &TfrmMain::cbWidth4Click);
  Toggled(cbDispInvalidUnicodeChars, &TfrmMain::cbDispInvalidUnicodeCharsClick);
  connect(pcMain, &QTabWidget::currentChanged, this, [this] { Command([this] { pcMainChange(); }); });
  connect(Splitter, &QSplitter::splitterMoved, this, [this] { Command([this] { FormResize(); }); });

  FontView->OnResize = [this] { Command([this] { FormResize(); }); };
  FontView->OnMouseMove = [this](QPoint At) {
    const QPoint P = FontView->mapTo(this, At);
    FormMouseMove(P.x(), P.y());
  };
  // A paint that finds work pending (a table just loaded, a failed command's state)
  // runs the cycle once the paint is over, never inside it.
  FontView->OnPaint = [this] {
    if (FPaintQueued || !FPaintEnabled || !FontChanged || FGenerationFailed || Table.LastCharIndex <= 0 ||
        !PresetSelected())
      return;
    FPaintQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FPaintQueued = false;
          Command([this] { FormPaint(); });
        },
        Qt::QueuedConnection);
  };
}

void TfrmMain::SetTabOrder() {
  const QList<QWidget*> Order = {cmbPresets, btnOpenTable, cmbFonType, btnSaveFon,
                                 cmbFont, btnFont, seFontSize, cbBold, cbItalic, seOutline,
                                 cbExtraNarrow, cbBackColor2, cbSameWidthNumbers, cbTopCut, seTopCut, cbBottomCut,
                                 seBottomCut, seMinWidth, seSpaceWidth, cbRightMargin, seRightMargin, cbWidth4,
                                 cbDispInvalidUnicodeChars, btnImportOptions};
  for (qsizetype I = 1; I < Order.size(); ++I) setTabOrder(Order[I - 1], Order[I]);
}

void TfrmMain::GuardWheel() {
  auto* Guard = new TWheelGuard(this);
  for (QWidget* Control : tsCreation->findChildren<QWidget*>())
    if (qobject_cast<QComboBox*>(Control) || qobject_cast<QSpinBox*>(Control)) Guard->Guard(Control);
}

}  // namespace gsw::ui

// The window builds itself in named steps: create the controls and the pages, connect
// them, then show the pages' start values.

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "filenames.h"
#include "fontcreationpage.h"
#include "fonttoolspage.h"
#include "fontview.h"
#include "mainwindow.h"
#include "namedwidget.h"
#include "qtdialogs.h"

// Resources of a static library are registered by hand.
static void InitResources() { Q_INIT_RESOURCE(glyphsmithwerk); }

namespace gsw::ui {

namespace {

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
  ConnectControls();
  CreateEditor();

  // The same places as the CLI, the table beside the program under the program's name.
  const QString Program = QCoreApplication::applicationFilePath();
  for (const std::string& File : StartupTableCandidates(
           ToFileName(Program), ToFileName(QFileInfo(Program).completeBaseName() + QStringLiteral(".ini"))))
    FStartupTableFiles << FromFileName(File);

  tsCreation->ShowStartValues();
  // Each box on its own: a sheet on a parent would cut the font's inheritance below it.
  for (QGroupBox* Box : findChildren<QGroupBox*>()) Box->setStyleSheet(QLatin1String(GroupBoxStyle));

  resize(StartWidth, StartHeight);
  CenterOnScreen();
}

TfrmMain::~TfrmMain() {
  // The pages and the view go first, while the fields their signals reach still exist.
  pcMain->disconnect(this);
  Splitter->disconnect(this);
  FontView->OnResize = {};
  FontView->OnPaint = {};
  FontView->OnMouseMove = {};
  FontView->OnSelect = {};
  FontView->OnOpenGlyph = {};
  delete FEditorDock;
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
  // The page is made inside the window, so its captions are measured in the window's font.
  tsCreation = new TFontCreationPage(*this, StartWidth, pcMain);
  tsCreation->setObjectName(QStringLiteral("tsCreation"));
  tsTools = Make<QWidget>(nullptr, "tsTools");
  pcMain->addTab(tsCreation, tr("Font Creation"));
  pcMain->addTab(tsTools, tr("Font Tools"));
  pcMain->setCurrentIndex(0);

  FToolsPage = new TFontToolsPage(*this, tsTools);
  FToolsPage->setObjectName(QStringLiteral("ToolsPage"));
  FToolsPage->InstallDropTarget(this);
  auto* ToolsLayout = new QVBoxLayout(tsTools);
  ToolsLayout->setContentsMargins(0, 0, 0, 0);
  ToolsLayout->addWidget(FToolsPage);

  // The view shares its row with the glyph editor, which is hidden until it is used.
  ViewSplitter = Make<QSplitter>(Splitter, "ViewSplitter");
  ViewSplitter->setOrientation(Qt::Horizontal);
  ViewSplitter->setChildrenCollapsible(false);
  FontView = Make<TFontView>(ViewSplitter, "FontView");
  FontView->SetTopStrip(Splitter->handleWidth());
  ViewSplitter->addWidget(FontView);
  ViewSplitter->setStretchFactor(0, 1);
  Splitter->addWidget(pcMain);
  Splitter->addWidget(ViewSplitter);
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
  StatusPanel2 = Make<QLabel>(nullptr, "StatusPanel2");
  statusBar()->addPermanentWidget(StatusPanel2);
  StatusPanelMissing = Make<QLabel>(nullptr, "StatusPanelMissing");
  statusBar()->addPermanentWidget(StatusPanelMissing);
}

void TfrmMain::ConnectControls() {
  connect(pcMain, &QTabWidget::currentChanged, this, [this] { RunCommand([this] { pcMainChange(); }); });
  connect(Splitter, &QSplitter::splitterMoved, this, [this] { RunCommand([this] { FormResize(); }); });

  FontView->OnResize = [this] { RunCommand([this] { FormResize(); }); };
  FontView->OnSelect = [this](int Index) {
    ShowSelected(Index);
    // The open editor follows the selection.
    if (FEditorDock && FEditorDock->isVisible() && Index >= 0) OpenGlyphEditor(Index);
  };
  CreateActions();
  FontView->OnMouseMove = [this](QPoint At) {
    const QPoint P = FontView->mapTo(this, At);
    FormMouseMove(P.x(), P.y());
  };
  // A paint that finds work pending (a table just loaded, a failed command's state)
  // runs the cycle once the paint is over, never inside it.
  FontView->OnPaint = [this] {
    if (FPaintQueued || !FPaintEnabled || !FFontChanged || FGenerationFailed || FTable.LastCharIndex <= 0 ||
        !PresetSelected())
      return;
    FPaintQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          FPaintQueued = false;
          RunCommand([this] { FormPaint(); });
        },
        Qt::QueuedConnection);
  };
}

void TfrmMain::CreateActions() {
  struct TKeyAction {
    const char* Name;
    const char* Text;
    QKeySequence Key;
    std::function<void()> Run;
  };
  const TKeyAction Actions[] = {
      {"actGoTo", "Go to...", QKeySequence(Qt::CTRL | Qt::Key_G), [this] { GoToGlyph(); }},
      {"actZoomIn", "Zoom in", QKeySequence(QKeySequence::ZoomIn), [this] { FontView->SetZoom(FontView->Zoom() + 1); }},
      {"actZoomOut", "Zoom out", QKeySequence(QKeySequence::ZoomOut),
       [this] { FontView->SetZoom(FontView->Zoom() - 1); }},
  };
  for (const TKeyAction& A : Actions) {
    auto* Action = new QAction(QLatin1String(A.Text), this);
    Action->setObjectName(QLatin1String(A.Name));
    Action->setShortcut(A.Key);
    Action->setShortcutContext(Qt::WindowShortcut);
    const std::function<void()> Run = A.Run;
    connect(Action, &QAction::triggered, this, [this, Run] { RunCommand(Run); });
    addAction(Action);
  }
  // Ctrl+= zooms in too, where plus needs the shift key.
  auto* Equal = new QAction(this);
  Equal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal));
  connect(Equal, &QAction::triggered, this, [this] { FontView->SetZoom(FontView->Zoom() + 1); });
  addAction(Equal);
}

void TfrmMain::CenterOnScreen() {
  QScreen* Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  QRect Frame(QPoint(0, 0), size());
  Frame.moveCenter(Screen->availableGeometry().center());
  move(Frame.topLeft());
}

}  // namespace gsw::ui

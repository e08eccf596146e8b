/*
 * Builds the glyph editor: a caption, pencil and fill tools, one swatch button per palette index,
 * a row of command buttons, and a canvas that draws the current glyph in device pixels. Mouse
 * input on the canvas is turned into a glyph pixel and sent through PaintPixel to Run. Every
 * button, including the canvas strokes, edits FEdits for the code held in FCode. When an edit
 * reports a change, Run refreshes the view and calls OnEdited. Keyboard shortcuts are QActions
 * attached to FKeyArea, which must point to a widget before the constructor calls CreateControls.
 * SetKeyArea moves these actions to another widget.
 */
#include "glypheditor.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace gsw::ui {

namespace {

// Uses the two-entry palette for one bit per pixel and the four-entry palette otherwise, so Index
// must lie within the palette that matches the font.
QColor ColourOf(const TMtkFont& Font, uint8_t Index) {
  const TPaletteRef Palette = Font.BitsPerPixel == 1 ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4();
  const TPaletteEntry& E = (*Palette)[Index];
  return {E.Red, E.Green, E.Blue};
}

// For one bit per pixel, every index but 0 is named Text. For the four-colour palette, indexes 0
// to 2 have their own names and any higher index is Text.
QString IndexName(const TMtkFont& Font, uint8_t Index) {
  if (Font.BitsPerPixel == 1) return Index == 0 ? QStringLiteral("Background") : QStringLiteral("Text");
  switch (Index) {
    case 0:
      return QStringLiteral("Background 2");
    case 1:
      return QStringLiteral("Background");
    case 2:
      return QStringLiteral("Outline");
    default:
      return QStringLiteral("Text");
  }
}

// The largest cell that shows the glyph with a margin of one cell around it.
int CellFor(int Width, int Height, int GlyphWidth, int GlyphHeight) {
  // Example: a canvas 200 x 300 device pixels and a glyph 8 x 16 give Across = 200 / 10 = 20 and
  // Down = 300 / 18 = 16, so the cell is 16. The clamp keeps the cell at least 1 on a tiny canvas
  // and at most 64 on a huge one.
  const int Across = Width / std::max(1, GlyphWidth + 2);
  const int Down = Height / std::max(1, GlyphHeight + 2);
  return std::clamp(std::min(Across, Down), 1, 64);
}

}  // namespace

// Paints the glyph in device pixels, so every glyph pixel is a square of whole device
// pixels at any screen scale; the pointer paints.
class TGlyphCanvas : public QWidget {
 public:
  explicit TGlyphCanvas(TGlyphEditor& Editor) : QWidget(&Editor), FEditor(Editor) {
    setObjectName(QStringLiteral("GlyphCanvas"));
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // paintEvent fills the whole device rectangle before drawing anything, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click brings the editor's keys into force.
    setFocusPolicy(Qt::ClickFocus);
  }

  // Recomputed on every call from the current size, screen scale and glyph, so it follows resizes
  // and glyph width changes without any stored state. It is 1 when no glyph is open.
  int Cell() const {
    const TBitmap* Glyph = FEditor.FFont.GetGlyph(FEditor.FCode);
    const qreal Ratio = devicePixelRatioF();
    if (!Glyph) return 1;
    return CellFor(static_cast<int>(width() * Ratio), static_cast<int>(height() * Ratio), Glyph->Width(),
                   Glyph->Height());
  }

  // Device-pixel origin of glyph pixel (0, 0).
  QPoint Origin() const { return {Cell(), Cell()}; }

  // Gives the logical widget point at the centre of glyph pixel (X, Y). Example: with C = 10 and
  // Ratio = 2, pixel (0, 0) gives (10 + 0 + 5) / 2 = 7.5, which truncates to 7.
  QPoint PointOf(int X, int Y) const {
    const int C = Cell();
    const qreal Ratio = devicePixelRatioF();
    return {static_cast<int>((Origin().x() + X * C + C / 2) / Ratio),
            static_cast<int>((Origin().y() + Y * C + C / 2) / Ratio)};
  }

  // Does the inverse of PointOf: it converts to device pixels, subtracts the origin and divides by
  // the cell. Flooring makes points left of or above the glyph negative, so they are rejected. X
  // and Y are written even when the result is false.
  bool PixelAt(QPointF At, int& X, int& Y) const {
    const int C = Cell();
    const qreal Ratio = devicePixelRatioF();
    X = static_cast<int>(std::floor((At.x() * Ratio - Origin().x()) / C));
    Y = static_cast<int>(std::floor((At.y() * Ratio - Origin().y()) / C));
    const TBitmap* Glyph = FEditor.FFont.GetGlyph(FEditor.FCode);
    return Glyph && X >= 0 && Y >= 0 && X < Glyph->Width() && Y < Glyph->Height();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    const qreal Ratio = devicePixelRatioF();
    // From here on, painter coordinates are device pixels, so cell squares land on whole device
    // pixels.
    Painter.scale(1.0 / Ratio, 1.0 / Ratio);
    // Rounds up so that a fractional logical size is still covered completely.
    const QRect Device(0, 0, static_cast<int>(std::ceil(width() * Ratio)), static_cast<int>(std::ceil(height() * Ratio)));
    Painter.fillRect(Device, QColor(96, 96, 96));
    const TBitmap* Glyph = FEditor.FFont.GetGlyph(FEditor.FCode);
    if (!Glyph) return;
    const int C = Cell();
    const QPoint O = Origin();
    const TPaletteRef Palette =
        FEditor.FFont.BitsPerPixel == 1 ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4();
    // Each glyph pixel becomes a C x C square in the colour its palette index selects.
    for (int Y = 0; Y < Glyph->Height(); ++Y) {
      const uint8_t* Row = Glyph->ScanLine(Y);
      for (int X = 0; X < Glyph->Width(); ++X) {
        const TPaletteEntry& E = (*Palette)[Row[X]];
        Painter.fillRect(O.x() + X * C, O.y() + Y * C, C, C, QColor(E.Red, E.Green, E.Blue));
      }
    }
    const int Right = O.x() + Glyph->Width() * C;
    const int Bottom = O.y() + Glyph->Height() * C;
    // A grid between pixels once they are large enough to tell apart.
    if (C >= 6) {
      Painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
      for (int X = 1; X < Glyph->Width(); ++X) Painter.drawLine(O.x() + X * C, O.y(), O.x() + X * C, Bottom - 1);
      for (int Y = 1; Y < Glyph->Height(); ++Y) Painter.drawLine(O.x(), O.y() + Y * C, Right - 1, O.y() + Y * C);
    }
    // The glyph's edges, where the next glyph begins, reach over the whole cell height.
    const int Line = std::max(1, static_cast<int>(std::lround(Ratio)));
    const QColor EdgeColour(255, 140, 0);
    // The edge bars sit just outside the glyph: the left one ends at the origin and the right one
    // starts at Right. Both run the full canvas height.
    Painter.fillRect(O.x() - Line, 0, Line, Device.height(), EdgeColour);
    Painter.fillRect(Right, 0, Line, Device.height(), EdgeColour);
    // The baseline is a row boundary, so Height itself is allowed and means the line below the
    // last row. The bar is centred on that boundary.
    if (FEditor.FBaseline >= 0 && FEditor.FBaseline <= Glyph->Height()) {
      const int Y = O.y() + FEditor.FBaseline * C;
      Painter.fillRect(0, Y - Line / 2, Device.width(), Line, QColor(0, 200, 255));
    }
  }

  // Remembers which button pressed, so that a later drag keeps painting with it. Continue is false
  // here, which starts a new stroke.
  void mousePressEvent(QMouseEvent* Event) override {
    if (Event->button() != Qt::LeftButton && Event->button() != Qt::RightButton) return;
    FRight = Event->button() == Qt::RightButton;
    int X = 0;
    int Y = 0;
    if (PixelAt(Event->position(), X, Y)) FEditor.PaintPixel(X, Y, FRight, false);
  }

  // Only the pencil paints while dragging; a fill acts once, on the press.
  void mouseMoveEvent(QMouseEvent* Event) override {
    if (!(Event->buttons() & (Qt::LeftButton | Qt::RightButton))) return;
    if (FEditor.FTool != TGlyphEditor::TTool::Pencil) return;
    int X = 0;
    int Y = 0;
    if (PixelAt(Event->position(), X, Y)) FEditor.PaintPixel(X, Y, FRight, true);
  }

 private:
  TGlyphEditor& FEditor;
  bool FRight = false;
};

// CreateControls runs first so that OpenGlyph(-1) finds the palette group, caption and canvas
// already built. The editor then starts with no glyph open.
TGlyphEditor::TGlyphEditor(TMtkFont& Font, TGlyphEdits& Edits, QWidget* Parent)
    : QWidget(Parent), FFont(Font), FEdits(Edits) {
  setObjectName(QStringLiteral("GlyphEditor"));
  CreateControls();
  OpenGlyph(-1);
}

void TGlyphEditor::CreateControls() {
  FCaption = new QLabel(this);
  FCaption->setObjectName(QStringLiteral("lblGlyph"));

  // Each button gets its hint as tooltip and accessible name. When it has a key, a shortcut action
  // clicks the button.
  auto MakeButton = [this](const char* Name, const QString& Hint, const QKeySequence& Key, const QString& Text) {
    auto* Button = new QToolButton(this);
    Button->setObjectName(QLatin1String(Name));
    Button->setText(Text);
    // The key stands in the hint, as the user looks for it.
    Button->setToolTip(Key.isEmpty() ? Hint
                                     : QStringLiteral("%1 (%2)").arg(Hint, Key.toString(QKeySequence::NativeText)));
    Button->setAccessibleName(Hint);
    Button->setFixedSize(28, 28);
    if (!Key.isEmpty()) AddKey(Key, Button);
    return Button;
  };

  FPencilButton = MakeButton("btnPencil", QStringLiteral("Pencil"), QKeySequence(Qt::Key_P), QStringLiteral("✎"));
  FFillButton = MakeButton("btnFill", QStringLiteral("Flood fill"), QKeySequence(Qt::Key_F), QStringLiteral("▨"));
  FPencilButton->setCheckable(true);
  FFillButton->setCheckable(true);
  FPencilButton->setChecked(true);
  connect(FPencilButton, &QToolButton::clicked, this, [this] { SetTool(TTool::Pencil); });
  connect(FFillButton, &QToolButton::clicked, this, [this] { SetTool(TTool::Fill); });

  // Each command edits the glyph with the given code and returns whether anything changed. Run
  // uses that result to decide whether to refresh.
  struct TCommand {
    const char* Name;
    const char* Hint;
    QKeySequence Key;
    const char* Text;
    std::function<bool(TGlyphEdits&, int)> Run;
  };
  const TCommand Commands[] = {
      {"btnClear", "Clear", QKeySequence(Qt::Key_Delete), "⌫", [](TGlyphEdits& E, int C) { return E.Clear(C); }},
      {"btnShiftLeft", "Shift left", QKeySequence(Qt::ALT | Qt::Key_Left), "←",
       [](TGlyphEdits& E, int C) { return E.Shift(C, -1, 0); }},
      {"btnShiftRight", "Shift right", QKeySequence(Qt::ALT | Qt::Key_Right), "→",
       [](TGlyphEdits& E, int C) { return E.Shift(C, 1, 0); }},
      {"btnShiftUp", "Shift up", QKeySequence(Qt::ALT | Qt::Key_Up), "↑",
       [](TGlyphEdits& E, int C) { return E.Shift(C, 0, -1); }},
      {"btnShiftDown", "Shift down", QKeySequence(Qt::ALT | Qt::Key_Down), "↓",
       [](TGlyphEdits& E, int C) { return E.Shift(C, 0, 1); }},
      {"btnAddLeft", "Add a column at the left", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), "+|",
       [](TGlyphEdits& E, int C) { return E.AddColumn(C, TEdge::Left); }},
      {"btnRemoveLeft", "Remove the column at the left", QKeySequence(Qt::ALT | Qt::Key_BracketLeft), "-|",
       [](TGlyphEdits& E, int C) { return E.RemoveColumn(C, TEdge::Left); }},
      {"btnAddRight", "Add a column at the right", QKeySequence(Qt::CTRL | Qt::Key_BracketRight), "|+",
       [](TGlyphEdits& E, int C) { return E.AddColumn(C, TEdge::Right); }},
      {"btnRemoveRight", "Remove the column at the right", QKeySequence(Qt::ALT | Qt::Key_BracketRight), "|-",
       [](TGlyphEdits& E, int C) { return E.RemoveColumn(C, TEdge::Right); }},
  };
  for (const TCommand& C : Commands) {
    QToolButton* Button = MakeButton(C.Name, QLatin1String(C.Hint), C.Key, QString::fromUtf8(C.Text));
    const auto Run = C.Run;
    // The callable is copied into the connection, because the Commands array ends with this
    // function.
    connect(Button, &QToolButton::clicked, this, [this, Run] { this->Run(Run); });
    FCommandButtons.push_back(Button);
  }

  FPaletteBox = new QWidget(this);
  FPaletteBox->setObjectName(QStringLiteral("PaletteBox"));
  auto* PaletteLayout = new QHBoxLayout(FPaletteBox);
  PaletteLayout->setContentsMargins(0, 0, 0, 0);
  PaletteLayout->setSpacing(3);
  FPaletteGroup = new QButtonGroup(this);
  FPaletteGroup->setExclusive(true);

  FCanvas = new TGlyphCanvas(*this);

  auto* Tools = new QHBoxLayout;
  Tools->setSpacing(3);
  Tools->addWidget(FPencilButton);
  Tools->addWidget(FFillButton);
  Tools->addSpacing(8);
  Tools->addWidget(FPaletteBox);
  Tools->addStretch(1);
  auto* Commands2 = new QHBoxLayout;
  Commands2->setSpacing(3);
  for (QToolButton* B : FCommandButtons) Commands2->addWidget(B);
  Commands2->addStretch(1);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(6, 6, 6, 6);
  Layout->setSpacing(4);
  Layout->addWidget(FCaption);
  Layout->addLayout(Tools);
  Layout->addLayout(Commands2);
  Layout->addWidget(FCanvas, 1);
}

// Returns early while the index list is unchanged and buttons already exist. Otherwise it deletes
// the old buttons and their shortcut actions, and gives each index a button whose group id is the
// index itself, so that ChooseIndex can find it.
void TGlyphEditor::RebuildPalette() {
  const std::vector<uint8_t> Indexes = FEdits.Indexes();
  if (Indexes == FPaletteIndexes && !FPaletteGroup->buttons().isEmpty()) return;
  FPaletteIndexes = Indexes;
  for (QAbstractButton* B : FPaletteGroup->buttons()) {
    FPaletteGroup->removeButton(B);
    delete B;
  }
  // Deleting the actions stops shortcuts that pointed to the deleted buttons from firing.
  for (QAction* A : FPaletteActions) delete A;
  FPaletteActions.clear();
  for (size_t I = 0; I < Indexes.size(); ++I) {
    const uint8_t Index = Indexes[I];
    auto* Button = new QToolButton(FPaletteBox);
    Button->setObjectName(QStringLiteral("btnIndex%1").arg(Index));
    QPixmap Swatch(16, 16);
    Swatch.fill(ColourOf(FFont, Index));
    Button->setIcon(QIcon(Swatch));
    Button->setCheckable(true);
    Button->setFixedSize(28, 28);
    // Keys are assigned by position, not by index: the first swatch gets 1, the second 2, and so
    // on.
    const QKeySequence Key(static_cast<int>(Qt::Key_1 + I));
    const QString Name = IndexName(FFont, Index);
    Button->setToolTip(QStringLiteral("%1, index %2 (%3)").arg(Name).arg(Index).arg(Key.toString()));
    Button->setAccessibleName(Name);
    FPaletteGroup->addButton(Button, Index);
    FPaletteBox->layout()->addWidget(Button);
    FPaletteActions.push_back(AddKey(Key, Button));
    connect(Button, &QToolButton::clicked, this, [this, Index] { FIndex = Index; });
  }
  // The text index is what one paints with most.
  ChooseIndex(FEdits.Text());
}

// The action is parented to the editor, which is how SetKeyArea recognises its own actions. It
// fires while focus is inside FKeyArea or its children.
QAction* TGlyphEditor::AddKey(const QKeySequence& Key, QAbstractButton* Button) {
  auto* Action = new QAction(this);
  Action->setShortcut(Key);
  Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A hidden editor edits nothing: its glyph is out of sight.
  connect(Action, &QAction::triggered, Button, [this, Button] {
    if (isVisible()) Button->click();
  });
  FKeyArea->addAction(Action);
  return Action;
}

// Moves only actions parented to this editor and leaves the area's other actions in place.
void TGlyphEditor::SetKeyArea(QWidget* Area) {
  for (QAction* Action : FKeyArea->actions()) {
    if (Action->parent() != this) continue;
    FKeyArea->removeAction(Action);
    Area->addAction(Action);
  }
  FKeyArea = Area;
}

// A code without a glyph becomes -1. The palette is rebuilt before the refresh, so the swatches
// match the font being shown.
void TGlyphEditor::OpenGlyph(int Code) {
  FCode = FFont.GetGlyph(Code) ? Code : -1;
  RebuildPalette();
  Refresh();
}

void TGlyphEditor::Refresh() {
  const TBitmap* Glyph = FFont.GetGlyph(FCode);
  if (!Glyph) {
    FCode = -1;
    FCaption->setText(QStringLiteral("Double-click a glyph, or press Enter, to edit it."));
  } else {
    // Shows the code in decimal and as four hex digits; for example, 65 with an 8 x 16 glyph reads
    // "Glyph 65 (0x0041), 8 x 16".
    FCaption->setText(QStringLiteral("Glyph %1 (0x%2), %3 x %4")
                          .arg(FCode)
                          .arg(FCode, 4, 16, QLatin1Char('0'))
                          .arg(Glyph->Width())
                          .arg(Glyph->Height()));
  }
  // Commands are disabled while no glyph is open, so their clicks cannot reach Run.
  for (QToolButton* B : FCommandButtons) B->setEnabled(Glyph != nullptr);
  FCanvas->update();
}

void TGlyphEditor::SetBaseline(int Row) {
  FBaseline = Row;
  FCanvas->update();
}

void TGlyphEditor::SetTool(TTool Tool) {
  FTool = Tool;
  FPencilButton->setChecked(Tool == TTool::Pencil);
  FFillButton->setChecked(Tool == TTool::Fill);
}

void TGlyphEditor::ChooseIndex(uint8_t Index) {
  FIndex = Index;
  if (QAbstractButton* B = FPaletteGroup->button(Index)) B->setChecked(true);
}

// Does nothing without an open glyph or when the command reports no change. After a change,
// OnEdited receives the code and whether the last step changed the width, which tells the owner to
// lay the font out again.
bool TGlyphEditor::Run(const std::function<bool(TGlyphEdits&, int)>& Command) {
  if (FCode < 0 || !Command(FEdits, FCode)) return false;
  Refresh();
  if (OnEdited) OnEdited(FCode, FEdits.LastStepChangedWidth());
  return true;
}

void TGlyphEditor::PaintPixel(int X, int Y, bool Right, bool Continue) {
  // The right button always paints with the background index. The left button paints with the
  // chosen index.
  const uint8_t Index = Right ? FEdits.Background() : FIndex;
  if (FTool == TTool::Fill) {
    Run([&](TGlyphEdits& E, int C) { return E.FloodFill(C, X, Y, Index); });
  } else {
    // Continue lets the pencil join this pixel to the stroke begun on the press.
    Run([&](TGlyphEdits& E, int C) { return E.Pencil(C, X, Y, Index, Continue); });
  }
}

// These accessors expose canvas geometry in the canvas's own logical coordinates.
QPoint TGlyphEditor::CanvasPoint(int X, int Y) const { return FCanvas->PointOf(X, Y); }
QWidget* TGlyphEditor::Canvas() const { return FCanvas; }
int TGlyphEditor::CellSize() const { return FCanvas->Cell(); }

}  // namespace gsw::ui

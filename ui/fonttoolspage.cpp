#include "fonttoolspage.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <new>

#include "fontgenerator.h"
#include "textfile.h"

namespace gsw::ui {

namespace {

// The hourglass for the length of a file command, restored however the command ends.
class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Routes the font's format messages to Sink for one command, then puts back whatever
// handler the window had set.
class TErrorHandlerScope {
 public:
  TErrorHandlerScope(TMtkFont& Font, TErrorHandler Sink) : FFont(Font), FSaved(std::move(Font.OnShowError)) {
    FFont.OnShowError = std::move(Sink);
  }
  ~TErrorHandlerScope() { FFont.OnShowError = std::move(FSaved); }
  TErrorHandlerScope(const TErrorHandlerScope&) = delete;
  TErrorHandlerScope& operator=(const TErrorHandlerScope&) = delete;

 private:
  TMtkFont& FFont;
  TErrorHandler FSaved;
};

// Paints the sample picture at its top-left and tells the page when its size changes,
// so the preview follows the window and the splitter. It never asks for room: the
// page's layout decides its size.
class TSampleImage : public QWidget {
 public:
  TSampleImage(const QImage& Picture, std::function<void()> Resized, QWidget* Parent)
      : QWidget(Parent), FPicture(Picture), FResized(std::move(Resized)) {
    setObjectName(QStringLiteral("imgSampleText"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(0, 0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (FPicture.isNull()) return;
    QPainter Painter(this);
    Painter.drawImage(0, 0, FPicture);
  }
  void resizeEvent(QResizeEvent*) override {
    if (isVisible()) FResized();
  }
  void showEvent(QShowEvent*) override { FResized(); }

 private:
  const QImage& FPicture;
  std::function<void()> FResized;
};

std::string ToStd(const QString& FileName) { return QFile::encodeName(FileName).toStdString(); }
QString FromStd(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// Messages name the file they are about; the core's own file errors already do.
QString NamingFile(const QString& Message, const QString& FileName) {
  const QString Shown = QDir::toNativeSeparators(FileName);
  if (Message.contains(FileName) || Message.contains(Shown)) return Message;
  return QStringLiteral("%1:\n%2").arg(Shown, Message);
}

QImage ToQImage(const TBitmap& Bitmap) {
  QImage Image(Bitmap.Width(), Bitmap.Height(), QImage::Format_Indexed8);
  QList<QRgb> Colors(256, qRgb(0, 0, 0));
  if (Bitmap.Palette()) {
    for (int i = 0; i < 256; ++i) {
      const auto& E = (*Bitmap.Palette())[static_cast<size_t>(i)];
      Colors[i] = qRgb(E.Red, E.Green, E.Blue);
    }
  }
  Image.setColorTable(Colors);
  for (int y = 0; y < Bitmap.Height(); ++y)
    std::copy_n(Bitmap.ScanLine(y), Bitmap.Width(), Image.scanLine(y));
  return Image;
}

// --- button pictures: the window's own set, or drawn here when it is not linked in ---

enum class TIconAction { Open, Save, Export };
enum class TIconKind { Font, Bitmap, Text, Tiles };

void DrawFolder(QPainter& P) {
  const QColor Edge(138, 100, 17);
  P.setPen(QPen(Edge, 1));
  P.setBrush(QColor(232, 181, 58));
  QPainterPath Back;
  Back.moveTo(1.5, 9.5);
  Back.lineTo(1.5, 21.5);
  Back.lineTo(15.5, 21.5);
  Back.lineTo(15.5, 11.5);
  Back.lineTo(7.5, 11.5);
  Back.lineTo(6.0, 9.5);
  Back.closeSubpath();
  P.drawPath(Back);
  P.setBrush(QColor(247, 212, 110));
  QPainterPath Front;
  Front.moveTo(1.5, 21.5);
  Front.lineTo(4.5, 14.5);
  Front.lineTo(18.5, 14.5);
  Front.lineTo(15.5, 21.5);
  Front.closeSubpath();
  P.drawPath(Front);
}

void DrawDisk(QPainter& P) {
  P.setPen(QPen(QColor(25, 55, 120), 1));
  P.setBrush(QColor(58, 110, 200));
  P.drawRoundedRect(QRectF(1.5, 8.5, 14, 13), 1.5, 1.5);
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::white);
  P.drawRect(QRectF(4, 9, 9, 5));
  P.setBrush(QColor(200, 210, 225));
  P.drawRect(QRectF(5, 17, 7, 4));
  P.setBrush(QColor(25, 55, 120));
  P.drawRect(QRectF(9.5, 17.5, 1.5, 2.5));
}

void DrawArrowOut(QPainter& P) {
  P.setPen(QPen(QColor(30, 130, 60), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  P.setBrush(Qt::NoBrush);
  P.drawLine(QPointF(3, 18), QPointF(11, 10));
  P.drawPolyline(QPolygonF({QPointF(6, 10), QPointF(11, 10), QPointF(11, 15)}));
}

void DrawBadge(QPainter& P, TIconKind Kind) {
  const QRectF Box(11.5, 0.5, 12, 12);
  P.setPen(QPen(QColor(60, 60, 60), 1));
  P.setBrush(Qt::white);
  P.drawRect(Box);
  P.setPen(Qt::NoPen);
  switch (Kind) {
    case TIconKind::Font: {
      // A pixel "A", as the fonts are pixel fonts.
      static const char* Rows[] = {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"};
      P.setBrush(QColor(20, 20, 20));
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
          if (Rows[y][x] == '#') P.drawRect(QRectF(13 + x * 1.8, 2 + y * 1.6, 1.8, 1.6));
      break;
    }
    case TIconKind::Bitmap:
      P.setBrush(QColor(150, 200, 240));
      P.drawRect(QRectF(12, 1, 11, 11));
      P.setBrush(QColor(60, 160, 70));
      P.drawPolygon(QPolygonF({QPointF(12, 12), QPointF(16, 6), QPointF(19, 9), QPointF(21, 7), QPointF(23, 12)}));
      P.setBrush(QColor(250, 200, 40));
      P.drawEllipse(QPointF(20, 3.5), 1.5, 1.5);
      break;
    case TIconKind::Text:
      P.setBrush(QColor(70, 70, 70));
      for (int i = 0; i < 4; ++i) P.drawRect(QRectF(13.5, 2.5 + i * 2.5, i % 2 ? 6 : 8, 1.2));
      break;
    case TIconKind::Tiles:
      for (int i = 0; i < 4; ++i) {
        P.setBrush(i % 3 ? QColor(150, 200, 240) : QColor(60, 160, 70));
        P.drawRect(QRectF(12.5 + (i % 2) * 5.5, 1.5 + (i / 2) * 5.5, 4.5, 4.5));
      }
      break;
  }
}

QIcon ToolIcon(const char* Resource, TIconAction Action, TIconKind Kind) {
  QIcon Icon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(Resource)));
  if (!Icon.isNull()) return Icon;
  for (int Size : {24, 48}) {
    QPixmap Pixmap(Size, Size);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    P.scale(Size / 24.0, Size / 24.0);
    switch (Action) {
      case TIconAction::Open: DrawFolder(P); break;
      case TIconAction::Save: DrawDisk(P); break;
      case TIconAction::Export: DrawFolder(P); DrawArrowOut(P); break;
    }
    DrawBadge(P, Kind);
    P.end();
    Icon.addPixmap(Pixmap);
  }
  return Icon;
}

const QString AllFiles = QStringLiteral("All Files (*.*)|*.*");

}  // namespace

TFontToolsPage::TFontToolsPage(IFontToolsHost& Host, QWidget* Parent) : QWidget(Parent), Host(Host) {
  setObjectName(QStringLiteral("tsTools"));
  CreateControls();
  PlaceControls();
  ConnectControls();
  DrawSampleText();
}

void TFontToolsPage::CreateControls() {
  gbImportExport = new QGroupBox(QStringLiteral("Import && Export"), this);
  gbImportExport->setObjectName(QStringLiteral("gbImportExport"));
  struct TButton {
    QToolButton** Member;
    const char* Name;
    const char* Hint;
    const char* Picture;
    TIconAction Action;
    TIconKind Kind;
  };
  const TButton Buttons[] = {
      {&btnOpenMTF, "btnOpenMTF", "Open Mediatek Font...", "openmtf", TIconAction::Open, TIconKind::Font},
      {&btnSaveMTF, "btnSaveMTF", "Save Mediatek Font...", "savemtf", TIconAction::Save, TIconKind::Font},
      {&btnOpenBMP, "btnOpenBMP", "Import from BMP...", "importbmp", TIconAction::Open, TIconKind::Bitmap},
      {&btnSaveBMP, "btnSaveBMP", "Export to BMP...", "exportbmp", TIconAction::Save, TIconKind::Bitmap},
      {&btnExportSeparateBMP, "btnExportSeparateBMP", "Export Characters to Separate BMPs...", "exportbmps", TIconAction::Export,
       TIconKind::Tiles},
      {&btnOpenTXT, "btnOpenTXT", "Import from Pixtext Text format...", "importtxt", TIconAction::Open, TIconKind::Text},
      {&btnSaveTXT, "btnSaveTXT", "Export to Pixtext Text format...", "exporttxt", TIconAction::Save, TIconKind::Text},
  };
  for (const auto& B : Buttons) {
    auto* Button = new QToolButton(gbImportExport);
    Button->setObjectName(QString::fromLatin1(B.Name));
    Button->setToolTip(QString::fromLatin1(B.Hint));
    Button->setAccessibleName(Button->toolTip());
    Button->setIcon(ToolIcon(B.Picture, B.Action, B.Kind));
    Button->setIconSize(QSize(20, 20));
    Button->setFixedSize(28, 28);
    *B.Member = Button;
  }

  edSampleText = new QLineEdit(QStringLiteral("Sample Text"), this);
  edSampleText->setObjectName(QStringLiteral("edSampleText"));
  lblSampleTextWinInfo = new QLabel(this);
  lblSampleTextWinInfo->setObjectName(QStringLiteral("lblSampleTextWinInfo"));
  imgSampleText = new TSampleImage(Picture, [this] { DrawSampleText(); }, this);
}

void TFontToolsPage::PlaceControls() {
  auto* Group = new QHBoxLayout(gbImportExport);
  Group->setContentsMargins(8, 4, 8, 6);
  Group->setSpacing(3);
  for (QToolButton* B : {btnOpenMTF, btnSaveMTF, btnOpenBMP, btnSaveBMP, btnExportSeparateBMP, btnOpenTXT, btnSaveTXT})
    Group->addWidget(B);

  auto* Top = new QHBoxLayout;
  Top->addWidget(gbImportExport);
  Top->addStretch(1);

  auto* Sample = new QHBoxLayout;
  Sample->setSpacing(8);
  edSampleText->setMinimumWidth(300);
  Sample->addWidget(edSampleText, 0);
  Sample->addWidget(lblSampleTextWinInfo, 0);
  Sample->addStretch(1);

  auto* Page = new QVBoxLayout(this);
  Page->setContentsMargins(8, 6, 8, 8);
  Page->setSpacing(6);
  Page->addLayout(Top);
  Page->addLayout(Sample);
  Page->addWidget(imgSampleText, 1);
}

void TFontToolsPage::ConnectControls() {
  connect(btnOpenMTF, &QToolButton::clicked, this, [this] { btnOpenMTFClick(); });
  connect(btnSaveMTF, &QToolButton::clicked, this, [this] { btnSaveMTFClick(); });
  connect(btnOpenBMP, &QToolButton::clicked, this, [this] { btnOpenBMPClick(); });
  connect(btnSaveBMP, &QToolButton::clicked, this, [this] { btnSaveBMPClick(); });
  connect(btnExportSeparateBMP, &QToolButton::clicked, this, [this] { btnExportSeparateBMPClick(); });
  connect(btnOpenTXT, &QToolButton::clicked, this, [this] { btnOpenTXTClick(); });
  connect(btnSaveTXT, &QToolButton::clicked, this, [this] { btnSaveTXTClick(); });
  connect(edSampleText, &QLineEdit::textChanged, this, [this](const QString& Text) { DrawSampleText(Text); });
}

// --- sample text ---

void TFontToolsPage::DrawSampleText() { DrawSampleText(edSampleText->text()); }

void TFontToolsPage::DrawSampleText(const QString& Text) {
  const int Width = imgSampleText->width();
  const int Height = imgSampleText->height();
  if (Host.PaintEnabled() && Host.LastCharIndex() > 0 && Host.PresetSelected() && Width >= 1 && Height >= 1) {
    const TMtkFont& Font = Host.CurrentFont();
    TBitmap Bitmap = NewGlyphBitmap(Width, Height, Host.FontType());
    int X = 0;
    int Y = 0;
    for (const QChar Char : Text) {
      // The fonts are 8-bit: a character is drawn with the glyph of its Latin-1 code;
      // characters beyond Latin-1 have no code and are passed over like missing glyphs.
      const char16_t Code = Char.unicode();
      if (Code > 0xFF || Code >= Font.Count()) continue;
      const TBitmap* Glyph = Font.GetGlyph(Code);
      if (!Glyph) continue;
      if (X + Glyph->Width() >= Width) {
        X = 0;
        Y += Glyph->Height();
      }
      // Lines below the image are cut off; there is nothing left to draw.
      if (Y >= Height) break;
      Bitmap.Draw(*Glyph, X, Y);
      X += Glyph->Width();
    }
    Picture = ToQImage(Bitmap);
    imgSampleText->update();
  }
  lblSampleTextWinInfo->setText(QStringLiteral("Text window size: %1x%2").arg(Width).arg(Height));
}

// --- commands ---

void TFontToolsPage::btnOpenMTFClick() {
  const QString FileName = Host.Dialogs().OpenFile(
      {QStringLiteral("Select Mediatek Font File..."),
       QStringLiteral("Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Font File (.mtf)|*.mtf|Binary File "
                      "(*.bin)|*.bin|")
           + AllFiles,
       QStringLiteral("mtf")});
  if (!FileName.isEmpty()) OpenMtf(FileName);
}

void TFontToolsPage::btnSaveMTFClick() {
  if (!CheckHasGlyphs()) return;
  const QString FileName = Host.Dialogs().SaveFile(
      {QStringLiteral("Save As Mediatek Font..."),
       QStringLiteral("Mediatek Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Mediatek Font File (*.mtf)|*.mtf|Binary "
                      "File (*.bin)|*.bin|")
           + AllFiles,
       QStringLiteral("mtf")},
      QString(), nullptr);
  if (FileName.isEmpty()) return;
  // The creator tag, but never an options block: the font may not be a generated one.
  RunOperation(FileName, [&](TMtkFont& Font) { Font.SaveToFile(ToStd(FileName), CreatorTag, {}); });
}

void TFontToolsPage::btnOpenBMPClick() {
  const QString FileName = Host.Dialogs().OpenFile({QStringLiteral("Select Glyphsmithwerk Compatible BMP File..."),
                                                    QStringLiteral("Bitmap Files (*.bmp)|*.bmp|") + AllFiles,
                                                    QStringLiteral("bmp")});
  if (!FileName.isEmpty()) ImportBmp(FileName);
}

void TFontToolsPage::btnSaveBMPClick() {
  if (!CheckHasGlyphs()) return;
  const QString FileName = Host.Dialogs().SaveFile({QStringLiteral("Save As Glyphsmithwerk Compatible BMP File..."),
                                                    QStringLiteral("Bitmap Files (*.bmp)|*.bmp|") + AllFiles,
                                                    QStringLiteral("bmp")},
                                                   QString(), nullptr);
  if (FileName.isEmpty()) return;
  RunOperation(FileName, [&](TMtkFont& Font) { Font.SaveToBmp(ToStd(FileName)); });
}

void TFontToolsPage::btnExportSeparateBMPClick() {
  if (!CheckHasGlyphs()) return;
  QString Folder = Host.Dialogs().ChooseFolder(QStringLiteral("Select output folder for separeate bmp files:"));
  if (Folder.isEmpty()) return;
  if (!Folder.endsWith(QLatin1Char('/')) && !Folder.endsWith(QDir::separator())) Folder += QDir::separator();
  TSeparateExportReport Report;
  if (!RunOperation(Folder, [&](TMtkFont& Font) { Report = Font.ExportSeparateBmps(ToStd(Folder)); })) return;
  if (Report.SkippedEmpty.empty()) return;
  // Files cannot hold an image of width 0; say which glyphs have no file.
  QStringList Codes;
  const size_t Shown = std::min<size_t>(Report.SkippedEmpty.size(), 40);
  for (size_t i = 0; i < Shown; ++i) Codes << QString::number(Report.SkippedEmpty[i]);
  if (Shown < Report.SkippedEmpty.size()) Codes << QStringLiteral("...");
  Host.Dialogs().ShowMessage(
      QStringLiteral("%1 glyph files were written to %2.\n%3 glyphs of width 0 have no file: %4")
          .arg(Report.Written)
          .arg(QDir::toNativeSeparators(Folder))
          .arg(Report.SkippedEmpty.size())
          .arg(Codes.join(QStringLiteral(", "))));
}

void TFontToolsPage::btnOpenTXTClick() {
  const QString FileName = Host.Dialogs().OpenFile({QStringLiteral("Select Pixtext Format TXT File..."),
                                                    QStringLiteral("Text Files (*.txt)|*.txt|") + AllFiles,
                                                    QStringLiteral("txt")});
  if (!FileName.isEmpty()) ImportTxt(FileName);
}

void TFontToolsPage::btnSaveTXTClick() {
  if (!CheckHasGlyphs()) return;
  const QString FileName = Host.Dialogs().SaveFile({QStringLiteral("Save As Pixtext Format TXT File..."),
                                                    QStringLiteral("Text Files (*.txt)|*.txt|") + AllFiles,
                                                    QStringLiteral("txt")},
                                                   QString(), nullptr);
  if (FileName.isEmpty()) return;
  RunOperation(FileName, [&](TMtkFont& Font) {
    const std::vector<std::string> Lines =
        Font.ExportText(PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3], -1);
    // An empty text would replace the file with nothing worth keeping.
    if (Lines.empty()) throw EGswError("The font has no glyphs of 2 or 4 colours to write as text; nothing was saved.");
    SaveTextLines(ToStd(FileName), Lines);
  });
}

// --- opening ---

void TFontToolsPage::OpenMtf(const QString& FileName) {
  RunOpen(FileName, [&](TMtkFont& Font) { Font.LoadFromFile(ToStd(FileName)); });
}

void TFontToolsPage::ImportBmp(const QString& FileName) {
  RunOpen(FileName, [&](TMtkFont& Font) { Font.LoadFromBmp(ToStd(FileName)); });
}

void TFontToolsPage::ImportTxt(const QString& FileName) {
  RunOpen(FileName, [&](TMtkFont& Font) {
    std::vector<std::string> Lines = LoadTextLines(ToStd(FileName));
    Font.LoadFromText(Lines, PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3]);
  });
}

void TFontToolsPage::OpenDroppedFile(const QString& FileName) {
  const QString Ext = QFileInfo(FileName).suffix().toLower();
  if (Ext == QLatin1String("mtf") || Ext == QLatin1String("bin"))
    OpenMtf(FileName);
  else if (Ext == QLatin1String("bmp"))
    ImportBmp(FileName);
  else if (Ext == QLatin1String("txt"))
    ImportTxt(FileName);
  else
    Host.Dialogs().ShowMessage(
        QStringLiteral("%1:\nOnly Mediatek fonts (.mtf, .bin), glyph strip bitmaps (.bmp) and Pixtext files "
                       "(.txt) can be opened.")
            .arg(QDir::toNativeSeparators(FileName)));
}

void TFontToolsPage::InstallDropTarget(QWidget* Target) {
  if (DropTarget) DropTarget->removeEventFilter(this);
  DropTarget = Target;
  Target->setAcceptDrops(true);
  Target->installEventFilter(this);
}

bool TFontToolsPage::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != DropTarget) return QWidget::eventFilter(Watched, Event);
  auto LocalFile = [](const QMimeData* Data) {
    if (Data)
      for (const QUrl& Url : Data->urls())
        if (Url.isLocalFile()) return Url.toLocalFile();
    return QString();
  };
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* Drag = static_cast<QDragMoveEvent*>(Event);
      if (LocalFile(Drag->mimeData()).isEmpty()) return false;
      Drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* Drop = static_cast<QDropEvent*>(Event);
      const QString FileName = LocalFile(Drop->mimeData());
      if (FileName.isEmpty()) return false;
      Drop->acceptProposedAction();
      OpenDroppedFile(FileName);
      return true;
    }
    default:
      return QWidget::eventFilter(Watched, Event);
  }
}

// --- shared steps ---

bool TFontToolsPage::CheckHasGlyphs() {
  if (Host.CurrentFont().Count() > 0) return true;
  Host.Dialogs().ShowMessage(QStringLiteral("The font has no glyphs; nothing was saved."));
  return false;
}

bool TFontToolsPage::RunOperation(const QString& FileName, const std::function<void(TMtkFont&)>& Operation) {
  QStringList Messages;
  bool Ok = false;
  {
    TBusyCursor Busy;
    Ok = CollectMessages(Operation, Messages);
  }
  for (const QString& M : Messages) Host.Dialogs().ShowMessage(NamingFile(M, FileName));
  return Ok;
}

void TFontToolsPage::RunOpen(const QString& FileName, const std::function<void(TMtkFont&)>& Operation) {
  QStringList Messages;
  {
    TBusyCursor Busy;
    CollectMessages(Operation, Messages);
    // Also after a failure: the font may have been emptied or half read, and the view
    // must not ask for glyphs it no longer has.
    Host.FontReplaced();
  }
  if (Messages.isEmpty() && Host.CurrentFont().Count() == 0)
    Messages << QStringLiteral("The file holds no glyphs that could be read.");
  for (const QString& M : Messages) Host.Dialogs().ShowMessage(NamingFile(M, FileName));
}

bool TFontToolsPage::CollectMessages(const std::function<void(TMtkFont&)>& Operation, QStringList& Messages) {
  TMtkFont& Font = Host.CurrentFont();
  // Messages wait until the busy cursor is gone, so no box is shown with an hourglass.
  TErrorHandlerScope Scope(Font, [&](const std::string& Message) { Messages << FromStd(Message); });
  try {
    Operation(Font);
    return true;
  } catch (const std::bad_alloc&) {
    Messages << QStringLiteral("Not enough memory.");
  } catch (const std::exception& E) {
    Messages << FromStd(E.what());
  }
  return false;
}

}  // namespace gsw::ui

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
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <new>

#include "busycursor.h"
#include "fontgenerator.h"
#include "messagetext.h"
#include "textfile.h"

// The pictures live in the window's resources; a static library registers them by hand.
static void InitToolResources() { Q_INIT_RESOURCE(glyphsmithwerk); }

namespace gsw::ui {

namespace {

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

QRgb ToRgb(const TPaletteEntry& Entry) { return qRgb(Entry.Red, Entry.Green, Entry.Blue); }

// Draws Glyph at (X, Y) in its own colours, as the font view shows it: a 2-colour glyph
// is grey and white whatever type the page has chosen. A glyph without a palette takes
// Fallback's colours.
void DrawInColours(QImage& Image, const TBitmap& Glyph, int X, int Y, const TPalette& Fallback) {
  const TPalette& Palette = Glyph.Palette() ? *Glyph.Palette() : Fallback;
  std::array<QRgb, 256> Colours{};
  for (size_t I = 0; I < Colours.size(); ++I) Colours[I] = ToRgb(Palette[I]);
  const int Columns = std::min(Glyph.Width(), Image.width() - X);
  for (int Row = 0; Row < Glyph.Height() && Y + Row < Image.height(); ++Row) {
    if (Y + Row < 0) continue;
    const uint8_t* Source = Glyph.ScanLine(Row);
    QRgb* Target = reinterpret_cast<QRgb*>(Image.scanLine(Y + Row)) + X;
    for (int Col = std::max(0, -X); Col < Columns; ++Col) Target[Col] = Colours[Source[Col]];
  }
}

const QString AllFiles = QStringLiteral("All Files (*.*)|*.*");

}  // namespace

TFontToolsPage::TFontToolsPage(IFontToolsHost& PageHost, QWidget* Parent) : QWidget(Parent), Host(PageHost) {
  setObjectName(QStringLiteral("ToolsPage"));
  CreateControls();
  PlaceControls();
  ConnectControls();
  DrawSampleText();
}

void TFontToolsPage::CreateControls() {
  InitToolResources();
  gbImportExport = new QGroupBox(QStringLiteral("Import && Export"), this);
  gbImportExport->setObjectName(QStringLiteral("gbImportExport"));
  struct TButton {
    QToolButton** Member;
    const char* Name;
    const char* Hint;
    const char* Picture;
  };
  const TButton Buttons[] = {
      {&btnOpenMTF, "btnOpenMTF", "Open Mediatek Font...", "openmtf"},
      {&btnSaveMTF, "btnSaveMTF", "Save Mediatek Font...", "savemtf"},
      {&btnOpenBMP, "btnOpenBMP", "Import from BMP...", "importbmp"},
      {&btnSaveBMP, "btnSaveBMP", "Export to BMP...", "exportbmp"},
      {&btnExportSeparateBMP, "btnExportSeparateBMP", "Export Characters to Separate BMPs...", "exportbmps"},
      {&btnOpenTXT, "btnOpenTXT", "Import from Pixtext Text format...", "importtxt"},
      {&btnSaveTXT, "btnSaveTXT", "Export to Pixtext Text format...", "exporttxt"},
  };
  for (const auto& B : Buttons) {
    auto* Button = new QToolButton(gbImportExport);
    Button->setObjectName(QString::fromLatin1(B.Name));
    Button->setToolTip(QString::fromLatin1(B.Hint));
    Button->setAccessibleName(Button->toolTip());
    Button->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(B.Picture))));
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
  edSampleText->installEventFilter(this);
  connect(edSampleText, &QLineEdit::textChanged, this, [this](const QString& Text) { DrawSampleText(Text); });
}

// --- sample text ---

void TFontToolsPage::DrawSampleText() { DrawSampleText(edSampleText->text()); }

void TFontToolsPage::DrawSampleText(const QString& Text) {
  const int Width = imgSampleText->width();
  const int Height = imgSampleText->height();
  if (Host.PaintEnabled() && Host.LastCharIndex() > 0 && Host.PresetSelected() && Width >= 1 && Height >= 1) {
    const TMtkFont& Font = Host.CurrentFont();
    const TBitmap Blank = NewGlyphBitmap(1, 1, Host.FontType());
    // What no glyph covers keeps the colour of a new glyph bitmap: white.
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(ToRgb((*Blank.Palette())[Blank.ScanLine(0)[0]]));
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
      DrawInColours(Image, *Glyph, X, Y, *Blank.Palette());
      X += Glyph->Width();
    }
    Picture = std::move(Image);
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
  // One multi-argument arg: a folder named with "%3" must not take the next argument.
  Host.Dialogs().ShowInformation(
      QStringLiteral("%1 glyph files were written to %2.\n%3 glyphs of width 0 have no file: %4")
          .arg(QString::number(Report.Written), QDir::toNativeSeparators(Folder),
               QString::number(Report.SkippedEmpty.size()), Codes.join(QStringLiteral(", "))));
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
  const bool Mtf = Ext == QLatin1String("mtf") || Ext == QLatin1String("bin");
  const bool Bmp = Ext == QLatin1String("bmp");
  const bool Txt = Ext == QLatin1String("txt");
  // Dropped on the Font Creation page, the font would replace the generated one there,
  // and the next option change would generate from its empty character table.
  if (Mtf || Bmp || Txt) Host.ShowToolsPage();
  if (Mtf)
    OpenMtf(FileName);
  else if (Bmp)
    ImportBmp(FileName);
  else if (Txt)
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
  // The sample text edit would take a dropped file's name as its text; the file opens instead.
  if (Watched != DropTarget && Watched != edSampleText) return QWidget::eventFilter(Watched, Event);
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

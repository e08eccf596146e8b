/*
 * Builds the Font Tools page: ten tool buttons that open, save, import and export the host's
 * current font through the file forms, a sample-text edit with a size label, and a preview image
 * drawn from the font. Each command asks the host's dialogs for a file or folder, then runs the
 * form's read or write on the host's font under a busy cursor. Any error is gathered as a message
 * and shown only after the cursor is gone. An open ends with Host.FontReplaced even when reading
 * failed. An event filter on the sample edit and on one installable drop target turns dropped
 * local files into opens.
 */
#include "fonttoolspage.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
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
#include "filenames.h"
#include "fontpicture.h"
#include "pngwriter.h"
#include "fontgenerator.h"
#include "messagetext.h"

// The pictures live in the window's resources; a static library registers them by hand.
static void InitToolResources() { Q_INIT_RESOURCE(glyphsmithwerk); }

namespace gsw::ui {

namespace {

// Paints the sample picture at its top-left and tells the page when its size changes,
// so the preview follows the window and the splitter. It never asks for room: the
// page's layout decides its size.
class TSampleImage : public QWidget {
 public:
  // Ignored size policies and a zero minimum let the layout shrink the image below its picture, so
  // a large preview never keeps the window from being made smaller.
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
    // Resizes while hidden are skipped; showEvent draws once the widget appears.
    if (isVisible()) FResized();
  }
  void showEvent(QShowEvent*) override { FResized(); }

 private:
  // Refers to the page's Picture member, so each new drawing by the page is painted here without
  // being handed over.
  const QImage& FPicture;
  std::function<void()> FResized;
};

// The picture as an image of the same pixels.
QImage ToImage(const TRgbPicture& Drawn) {
  QImage Image(Drawn.Width, Drawn.Height, QImage::Format_RGB32);
  for (int Y = 0; Y < Drawn.Height; ++Y) {
    QRgb* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    // ORing in 0xFF000000 sets the opaque top byte that Format_RGB32 expects in every pixel.
    for (int X = 0; X < Drawn.Width; ++X) Row[X] = 0xFF000000u | Drawn.Pixel(X, Y);
  }
  return Image;
}

// Filters are description|mask pairs joined by '|'; this pair is appended to every file request
// built here.
const QString AllFiles = QStringLiteral("All Files (*.*)|*.*");

// The dialog texts of a command on Form: its own title, the form's filter and extension.
TFileRequest RequestFor(const char* Title, const TFontFileForm& Form, bool Saving) {
  const std::string Filter = Saving ? Form.SaveFilter() : Form.OpenFilter();
  // The default extension is the form's first extension without its first character: ".mtf" gives
  // "mtf". A form with no extensions gives an empty one.
  const std::string Ext = Form.Extensions().empty() ? std::string() : Form.Extensions().front().substr(1);
  return {QString::fromLatin1(Title), QString::fromStdString(Filter) + QLatin1Char('|') + AllFiles,
          QString::fromStdString(Ext)};
}

// "Mediatek fonts (.mtf, .bin), glyph strip bitmaps (.bmp), Pixtext files (.txt) and BDF fonts (.bdf)".
QString ReadableForms() {
  QStringList Forms;
  for (const TFontFileForm* Form : FontFileForms()) {
    // Forms that cannot read, or that have no extension to recognise a file by, are left out of
    // the list.
    if (!Form->CanRead() || Form->Extensions().empty()) continue;
    QStringList Exts;
    for (const std::string& Ext : Form->Extensions()) Exts << QString::fromStdString(Ext);
    Forms << QStringLiteral("%1 (%2)").arg(QString::fromStdString(Form->Name()), Exts.join(QStringLiteral(", ")));
  }
  // Forms A, B and C yield "A, B and C"; a single form yields just its own entry; no forms yield
  // an empty string.
  const QString Last = Forms.isEmpty() ? QString() : Forms.takeLast();
  return Forms.isEmpty() ? Last : Forms.join(QStringLiteral(", ")) + QStringLiteral(" and ") + Last;
}

}  // namespace

// Controls must exist before they are placed and connected. The final DrawSampleText fills the
// size label at once; the preview is also drawn again by the image's show and resize events.
TFontToolsPage::TFontToolsPage(IFontToolsHost& PageHost, QWidget* Parent) : QWidget(Parent), Host(PageHost) {
  setObjectName(QStringLiteral("ToolsPage"));
  CreateControls();
  PlaceControls();
  ConnectControls();
  DrawSampleText();
}

void TFontToolsPage::CreateControls() {
  // Runs before any icon is loaded from the :/icons paths below.
  InitToolResources();
  gbImportExport = new QGroupBox(QStringLiteral("Import && Export"), this);
  gbImportExport->setObjectName(QStringLiteral("gbImportExport"));
  struct TButton {
    QToolButton** Member;
    const char* Name;
    const char* Hint;
    const char* Picture;
  };
  // Each entry holds the address of its member pointer, so the loop fills all ten button members;
  // Picture selects the icon file :/icons/<Picture>.png.
  const TButton Buttons[] = {
      {&btnOpenMTF, "btnOpenMTF", "Open Mediatek Font...", "openmtf"},
      {&btnSaveMTF, "btnSaveMTF", "Save Mediatek Font...", "savemtf"},
      {&btnOpenBMP, "btnOpenBMP", "Import from BMP...", "importbmp"},
      {&btnSaveBMP, "btnSaveBMP", "Export to BMP...", "exportbmp"},
      {&btnExportSeparateBMP, "btnExportSeparateBMP", "Export Characters to Separate BMPs...", "exportbmps"},
      {&btnOpenTXT, "btnOpenTXT", "Import from Pixtext Text format...", "importtxt"},
      {&btnSaveTXT, "btnSaveTXT", "Export to Pixtext Text format...", "exporttxt"},
      {&btnOpenBDF, "btnOpenBDF", "Import from BDF...", "importbdf"},
      {&btnSaveBDF, "btnSaveBDF", "Export to BDF...", "exportbdf"},
      {&btnExportPicture, "btnExportPicture", "Export picture...", "exportpicture"},
  };
  for (const auto& B : Buttons) {
    auto* Button = new QToolButton(gbImportExport);
    Button->setObjectName(QString::fromLatin1(B.Name));
    Button->setToolTip(QString::fromLatin1(B.Hint));
    // The buttons show only icons, so the tooltip text doubles as the name given to assistive
    // tools.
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
  // The image calls back into the no-argument DrawSampleText, which reads the edit's current text.
  imgSampleText = new TSampleImage(Picture, [this] { DrawSampleText(); }, this);
}

void TFontToolsPage::PlaceControls() {
  auto* Group = new QHBoxLayout(gbImportExport);
  Group->setContentsMargins(8, 4, 8, 6);
  Group->setSpacing(3);
  for (QToolButton* B : {btnOpenMTF, btnSaveMTF, btnOpenBMP, btnSaveBMP, btnExportSeparateBMP, btnOpenTXT, btnSaveTXT,
                         btnOpenBDF, btnSaveBDF, btnExportPicture})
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
  // Stretch 1 gives the image all spare height, so the preview grows with the page.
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
  connect(btnOpenBDF, &QToolButton::clicked, this, [this] { btnOpenBDFClick(); });
  connect(btnSaveBDF, &QToolButton::clicked, this, [this] { btnSaveBDFClick(); });
  connect(btnExportPicture, &QToolButton::clicked, this, [this] { btnExportPictureClick(); });
  // The filter keeps the edit from taking a dropped file's name as text; see eventFilter.
  edSampleText->installEventFilter(this);
  // Every text change redraws the whole preview.
  connect(edSampleText, &QLineEdit::textChanged, this, [this](const QString& Text) { DrawSampleText(Text); });
}

// --- sample text ---

void TFontToolsPage::DrawSampleText() { DrawSampleText(edSampleText->text()); }

void TFontToolsPage::DrawSampleText(const QString& Text) {
  const int Width = imgSampleText->width();
  const int Height = imgSampleText->height();
  // When any condition fails, Picture and the image keep their last drawing. LastCharIndex > 0
  // needs at least two glyphs: an index of 0 draws nothing.
  if (Host.PaintEnabled() && Host.LastCharIndex() > 0 && Host.PresetSelected() && Width >= 1 && Height >= 1) {
    const TMtkFont& Font = Host.CurrentFont();
    // A 1 x 1 glyph bitmap of the font type supplies both the palette and, through the index of
    // its single pixel, the background colour.
    const TBitmap Blank = NewGlyphBitmap(1, 1, Host.FontType());
    // What no glyph covers keeps the colour of a new glyph bitmap: white.
    TRgbPicture Drawn(Width, Height, RgbOf((*Blank.Palette())[Blank.ScanLine(0)[0]]));
    const std::u32string Chars = Text.toStdU32String();
    // TCodeMap pairs the font with the preset's character table, so sample characters find their
    // codes by the preset even while an opened font is shown. The layout is given the image's size
    // in pixels.
    const TSampleLayout Layout = LayOutSampleText(Font, TCodeMap(Font, Host.PresetCharToUnicode()), Chars, Width, Height);
    gsw::DrawSampleText(Drawn, Font, Layout, *Blank.Palette());
    Picture = ToImage(Drawn);
    imgSampleText->update();
  }
  // The label shows the image size even when the preview was not redrawn.
  lblSampleTextWinInfo->setText(QStringLiteral("Text window size: %1x%2").arg(Width).arg(Height));
}

// --- commands ---

void TFontToolsPage::btnOpenMTFClick() {
  const QString FileName = Host.Dialogs().OpenFile(RequestFor("Select Mediatek Font File...", MediatekForm(), false));
  // An empty name means the dialog was cancelled, and nothing is opened.
  if (!FileName.isEmpty()) OpenWith(MediatekForm(), FileName);
}

void TFontToolsPage::btnSaveMTFClick() {
  // The creator tag, but never an options block: the font may not be a generated one.
  SaveWith(MediatekForm(), RequestFor("Save As Mediatek Font...", MediatekForm(), true), {CreatorTag, {}});
}

void TFontToolsPage::btnOpenBMPClick() {
  const QString FileName =
      Host.Dialogs().OpenFile(RequestFor("Select Glyphsmithwerk Compatible BMP File...", StripForm(), false));
  if (!FileName.isEmpty()) OpenWith(StripForm(), FileName);
}

void TFontToolsPage::btnSaveBMPClick() {
  SaveWith(StripForm(), RequestFor("Save As Glyphsmithwerk Compatible BMP File...", StripForm(), true), {});
}

void TFontToolsPage::btnExportSeparateBMPClick() {
  // The glyph check comes before the folder dialog, so an empty font never asks for a folder.
  if (!CheckHasGlyphs()) return;
  QString Folder = Host.Dialogs().ChooseFolder(QStringLiteral("Select output folder for separeate bmp files:"));
  if (Folder.isEmpty()) return;
  // Either '/' or the native separator counts as a trailing separator; otherwise the native one is
  // added before the folder goes to the writer.
  if (!Folder.endsWith(QLatin1Char('/')) && !Folder.endsWith(QDir::separator())) Folder += QDir::separator();
  TWriteReport Report;
  // A failed write was already reported by RunOperation, so no summary follows it.
  if (!RunOperation(Folder, [&](TMtkFont& Font) { Report = GlyphFilesForm().WriteFile(Font, ToFileName(Folder)); }))
    return;
  if (Report.SkippedEmpty.empty()) return;
  // Files cannot hold an image of width 0; say which glyphs have no file.
  QStringList Codes;
  // At most 40 codes are listed, followed by "...": with 55 skipped glyphs, the message names the
  // first 40 and still gives the count 55.
  const size_t Shown = std::min<size_t>(Report.SkippedEmpty.size(), 40);
  for (size_t i = 0; i < Shown; ++i) Codes << QString::number(Report.SkippedEmpty[i]);
  if (Shown < Report.SkippedEmpty.size()) Codes << QStringLiteral("...");
  // One multi-argument arg: a folder named with "%3" must not take the next argument.
  Host.Dialogs().ShowInformation(
      QStringLiteral("%1 glyph files were written to %2.\n%3 glyphs of width 0 have no file: %4")
          .arg(QString::number(Report.FilesWritten), QDir::toNativeSeparators(QDir::cleanPath(Folder)),
               QString::number(Report.SkippedEmpty.size()), Codes.join(QStringLiteral(", "))));
}

void TFontToolsPage::btnOpenTXTClick() {
  const QString FileName = Host.Dialogs().OpenFile(RequestFor("Select Pixtext Format TXT File...", PixtextForm(), false));
  if (!FileName.isEmpty()) OpenWith(PixtextForm(), FileName);
}

void TFontToolsPage::btnSaveTXTClick() {
  SaveWith(PixtextForm(), RequestFor("Save As Pixtext Format TXT File...", PixtextForm(), true), {});
}

void TFontToolsPage::btnOpenBDFClick() {
  const QString FileName = Host.Dialogs().OpenFile(RequestFor("Select BDF Font File...", BdfForm(), false));
  if (!FileName.isEmpty()) OpenWith(BdfForm(), FileName);
}

void TFontToolsPage::btnSaveBDFClick() {
  SaveWith(BdfForm(), RequestFor("Save As BDF Font File...", BdfForm(), true), {CreatorTag, {}});
}

void TFontToolsPage::btnExportPictureClick() {
  if (!CheckHasGlyphs()) return;
  // The picture export builds its own PNG request instead of using a file form.
  const QString FileName = Host.Dialogs().SaveFile(
      {QStringLiteral("Export Picture..."), QStringLiteral("PNG Pictures (*.png)|*.png|") + AllFiles,
       QStringLiteral("png")},
      QString(), nullptr);
  if (FileName.isEmpty()) return;
  RunOperation(FileName, [&](TMtkFont& Font) {
    const std::string Target = ToFileName(FileName);
    std::string Png;
    try {
      // Encoding errors carry no file name; OfFile attaches the target path so the message names
      // it. Errors from SavePngFile pass through unchanged.
      Png = EncodePng(TGlyphSheet(Font), 1);
    } catch (const EGswError& E) {
      throw E.OfFile(Target);
    }
    SavePngFile(Target, Png);
  });
}

// --- opening and saving ---

void TFontToolsPage::OpenWith(const TFontFileForm& Form, const QString& FileName) {
  // The host may refuse, for instance over unsaved edits; the chosen file is then not read.
  if (!Host.MayReplaceFont()) return;
  // RunOpen is used instead of RunOperation so that the host is brought up to date even after a
  // failed read.
  RunOpen(FileName, [&](TMtkFont& Font) { Form.ReadFile(Font, ToFileName(FileName)); });
}

void TFontToolsPage::SaveWith(const TFontFileForm& Form, const TFileRequest& Request, const TWriteExtras& Extras) {
  if (!CheckHasGlyphs()) return;
  const QString FileName = Host.Dialogs().SaveFile(Request, QString(), nullptr);
  if (FileName.isEmpty()) return;
  // FontSaved is reported only when the write ended without an exception; a cancelled dialog or a
  // failed write leaves it unreported.
  if (RunOperation(FileName, [&](TMtkFont& Font) { Form.WriteFile(Font, ToFileName(FileName), Extras); }))
    Host.FontSaved();
}

void TFontToolsPage::OpenDroppedFile(const QString& FileName) {
  const TFontFileForm* Form = FormForFile(ToFileName(FileName));
  // Both a name that no form recognises and a form that cannot read lead to the message listing
  // the readable forms.
  if (Form && Form->CanRead()) {
    // Dropped on the Font Creation page, the font would replace the generated one there,
    // and the next option change would generate from its empty character table.
    Host.ShowToolsPage();
    OpenWith(*Form, FileName);
    return;
  }
  Host.Dialogs().ShowMessage(QStringLiteral("%1:\nOnly %2 can be opened.")
                                 .arg(QDir::toNativeSeparators(FileName), ReadableForms()));
}

void TFontToolsPage::InstallDropTarget(QWidget* Target) {
  // Only one drop target is watched at a time; the previous one stops being filtered.
  if (DropTarget) DropTarget->removeEventFilter(this);
  DropTarget = Target;
  Target->setAcceptDrops(true);
  Target->installEventFilter(this);
}

bool TFontToolsPage::eventFilter(QObject* Watched, QEvent* Event) {
  // The sample text edit would take a dropped file's name as its text; the file opens instead.
  if (Watched != DropTarget && Watched != edSampleText) return QWidget::eventFilter(Watched, Event);
  // The first local URL in the drag is taken; a drag that carries only non-local links yields an
  // empty name.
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
      // Returning false for a drag with no local file lets the widget handle it normally, so the
      // edit still accepts dragged text.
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
      // Returning true keeps the edit from also inserting the file name as text.
      return true;
    }
    default:
      return QWidget::eventFilter(Watched, Event);
  }
}

// --- shared steps ---

bool TFontToolsPage::CheckHasGlyphs() {
  // Returns true when the font has at least one glyph; otherwise it shows the message and returns
  // false.
  if (Host.CurrentFont().Count() > 0) return true;
  Host.Dialogs().ShowMessage(QStringLiteral("The font has no glyphs; nothing was saved."));
  return false;
}

bool TFontToolsPage::RunOperation(const QString& FileName, const std::function<void(TMtkFont&)>& Operation) {
  QStringList Messages;
  bool Ok = false;
  {
    TBusyCursor Busy;
    Ok = CollectMessages(FileName, Operation, Messages);
  }
  for (const QString& M : Messages) Host.Dialogs().ShowMessage(M);
  return Ok;
}

void TFontToolsPage::RunOpen(const QString& FileName, const std::function<void(TMtkFont&)>& Operation) {
  QStringList Messages;
  {
    TBusyCursor Busy;
    CollectMessages(FileName, Operation, Messages);
    // Also after a failure: the font may have been emptied or half read, and the view
    // must not ask for glyphs it no longer has.
    Host.FontReplaced();
  }
  // A read that threw nothing but left no glyphs still gets a message naming the file.
  if (Messages.isEmpty() && Host.CurrentFont().Count() == 0)
    Messages << NamingFile(QStringLiteral("The file holds no glyphs that could be read."), FileName);
  for (const QString& M : Messages) Host.Dialogs().ShowMessage(M);
}

bool TFontToolsPage::CollectMessages(const QString& FileName, const std::function<void(TMtkFont&)>& Operation,
                                     QStringList& Messages) {
  // Messages wait until the busy cursor is gone, so no box is shown with an hourglass.
  try {
    Operation(Host.CurrentFont());
    return true;
  } catch (const EGswError& E) {
    Messages << ErrorMessage(E, FileName);
  } catch (const std::bad_alloc&) {
    Messages << NamingFile(QStringLiteral("Not enough memory."), FileName);
  } catch (const std::exception& E) {
    Messages << NamingFile(QString::fromUtf8(E.what()), FileName);
  }
  return false;
}

}  // namespace gsw::ui

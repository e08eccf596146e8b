// Editing glyphs by hand: the editor beside the view, undo and redo, the question before
// unsaved edits are lost, and the keys and the file given at start that go with them.

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QSplitter>
#include <QTabWidget>

#include "fileforms.h"
#include "filenames.h"
#include "fontcreationpage.h"
#include "fonttoolspage.h"
#include "fontview.h"
#include "glypheditor.h"
#include "mainwindow.h"
#include "messagetext.h"

namespace gsw::ui {

void TfrmMain::CreateEditor() {
  FEdits = std::make_unique<TGlyphEdits>(FFont);
  FEditorDock = new QDockWidget(QStringLiteral("Glyph Editor"), this);
  FEditorDock->setObjectName(QStringLiteral("GlyphEditorDock"));
  // Beside the view only, so the pages above keep their whole width.
  FEditorDock->setFeatures(QDockWidget::DockWidgetClosable);
  FEditor = new TGlyphEditor(FFont, *FEdits, FEditorDock);
  FEditorDock->setWidget(FEditor);
  ViewSplitter->addWidget(FEditorDock);
  ViewSplitter->setStretchFactor(1, 0);
  // Its keys work from the view too, where the arrows choose the glyph.
  FEditor->SetKeyArea(ViewSplitter);
  // Hidden until a glyph is opened: the window starts as it always did.
  FEditorDock->hide();
  FEditor->OnEdited = [this](int Code, bool WidthChanged) { GlyphEdited(Code, WidthChanged); };

  FontView->OnOpenGlyph = [this](int Code) { OpenGlyphEditor(Code); };

  struct TKeyAction {
    const char* Name;
    const char* Text;
    QList<QKeySequence> Keys;
    std::function<void()> Run;
  };
  const TKeyAction Actions[] = {
      {"actUndo", "Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { UndoEdit(); }},
      {"actRedo",
       "Redo",
       {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
       [this] { RedoEdit(); }},
      {"actCopyGlyph", "Copy glyph", {QKeySequence(Qt::CTRL | Qt::Key_C)},
       [this] { FEdits->Copy(FontView->Selected()); }},
      {"actPasteGlyph", "Paste glyph", {QKeySequence(Qt::CTRL | Qt::Key_V)},
       [this] {
         const int Code = FontView->Selected();
         if (FEdits->Paste(Code)) GlyphEdited(Code, FEdits->LastStepChangedWidth());
       }},
      {"actOpen", "Open font...", {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { OpenAnyFont(); }},
      {"actSave", "Save Mediatek font...", {QKeySequence(Qt::CTRL | Qt::Key_S)},
       [this] { FToolsPage->btnSaveMTFClick(); }},
      {"actQuit", "Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { close(); }},
  };
  for (const TKeyAction& A : Actions) {
    auto* Action = new QAction(QLatin1String(A.Text), this);
    Action->setObjectName(QLatin1String(A.Name));
    Action->setShortcuts(A.Keys);
    Action->setShortcutContext(Qt::WindowShortcut);
    const std::function<void()> Run = A.Run;
    connect(Action, &QAction::triggered, this, [this, Run] { RunCommand(Run); });
    addAction(Action);
  }
}

void TfrmMain::OpenGlyphEditor(int Code) {
  if (!FFont.GetGlyph(Code)) return;
  if (FontView->Selected() != Code) FontView->Select(Code);
  if (FEditorDock->isHidden()) {
    FEditorDock->show();
    const int Total = ViewSplitter->width();
    const int Editor = std::min(340, Total / 2);
    ViewSplitter->setSizes({Total - Editor, Editor});
  }
  FEditor->SetBaseline(GuessBaseline());
  FEditor->OpenGlyph(Code);
}

void TfrmMain::GlyphEdited(int Code, bool WidthChanged) {
  if (WidthChanged) {
    FViewChanged = true;
    DrawFontView();
  } else {
    FontView->RefreshGlyph(Code);
  }
  if (FEditor->Code() == Code) FEditor->Refresh();
  if (FontView->Selected() == Code) ShowSelected(Code);
  if (pcMain->currentWidget() == tsTools) FToolsPage->DrawSampleText();
  UpdateCaption();
}

void TfrmMain::FontRebuilt() {
  if (!FEdits) return;
  FEdits->Reset();
  FEditor->Refresh();
  UpdateCaption();
}

void TfrmMain::UndoEdit() {
  const int Code = FEdits->Undo();
  if (Code < 0) return;
  // The glyph that changed comes into sight, in the editor too when it is open.
  if (FEditorDock->isVisible() && FEditor->Code() != Code) OpenGlyphEditor(Code);
  GlyphEdited(Code, FEdits->LastStepChangedWidth());
}

void TfrmMain::RedoEdit() {
  const int Code = FEdits->Redo();
  if (Code < 0) return;
  if (FEditorDock->isVisible() && FEditor->Code() != Code) OpenGlyphEditor(Code);
  GlyphEdited(Code, FEdits->LastStepChangedWidth());
}

void TfrmMain::UpdateCaption() {
  const QString Caption = QLatin1String(Title);
  const QString Shown = FEdits->Modified() ? Caption + QStringLiteral(" *") : Caption;
  if (windowTitle() != Shown) setWindowTitle(Shown);
}

bool TfrmMain::MayDiscardEdits(const QString& Doing) {
  if (!FEdits || !FEdits->Modified()) return true;
  const int Count = FEdits->EditedGlyphs();
  const QString Glyphs = Count == 1 ? QStringLiteral("1 glyph") : QStringLiteral("%1 glyphs").arg(Count);
  return FDialogs->Confirm(
      QStringLiteral("%1 of the font %2 edited and not saved.\nDiscard the edits and %3?")
          .arg(Glyphs, Count == 1 ? QStringLiteral("was") : QStringLiteral("were"), Doing));
}

bool TfrmMain::MayReplaceFont() { return MayDiscardEdits(QStringLiteral("open another font")); }

void TfrmMain::FontSaved() {
  FEdits->MarkSaved();
  UpdateCaption();
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
  if (!MayDiscardEdits(QStringLiteral("close the window"))) {
    Event->ignore();
    return;
  }
  QMainWindow::closeEvent(Event);
}

int TfrmMain::GuessBaseline() const {
  // The font does not record its baseline: the bottom of the text pixels of "H", found
  // through the preset's table, or at code 0x48 in a font opened from a file.
  int Code = -1;
  for (int I = 0; I < FFont.Count() && I < static_cast<int>(FTable.CharToUnicode.size()); ++I) {
    if (FTable.CharToUnicode[static_cast<size_t>(I)] == u'H') {
      Code = I;
      break;
    }
  }
  if (Code < 0) Code = 0x48;
  const TBitmap* Glyph = FFont.GetGlyph(Code);
  if (Glyph) {
    const uint8_t Text = FEdits->Text();
    for (int Y = Glyph->Height() - 1; Y >= 0; --Y) {
      const uint8_t* Row = Glyph->ScanLine(Y);
      for (int X = 0; X < Glyph->Width(); ++X)
        if (Row[X] == Text) return Y + 1;
    }
  }
  return FFont.Height > 0 ? FFont.Height * 4 / 5 : -1;
}

void TfrmMain::OpenAnyFont() {
  QStringList Filters;
  QStringList Patterns;
  for (const TFontFileForm* Form : FontFileForms()) {
    if (!Form->CanRead() || Form->OpenFilter().empty()) continue;
    Filters << QString::fromStdString(Form->OpenFilter());
    for (const std::string& Ext : Form->Extensions()) Patterns << QStringLiteral("*") + QString::fromStdString(Ext);
  }
  const QString Filter = QStringLiteral("Font Files|%1|%2|All Files (*.*)|*.*")
                             .arg(Patterns.join(QLatin1Char(';')), Filters.join(QLatin1Char('|')));
  const QString File = FDialogs->OpenFile({QStringLiteral("Open Font..."), Filter, QString()});
  if (!File.isEmpty()) FToolsPage->OpenDroppedFile(File);
}

void TfrmMain::OpenStartupFile() {
  const QString File = FStartupFile;
  FStartupFile.clear();
  if (File.isEmpty()) return;
  const TFontFileForm* Form = FormForFile(ToFileName(File));
  if (!Form || !Form->CanRead()) {
    // The drop's message, which names the forms the program reads.
    FToolsPage->OpenDroppedFile(File);
    return;
  }
  // A file that cannot be read leaves the start as it is: the generated font, on the
  // Font Creation page.
  TMtkFont Trial;
  try {
    Form->ReadFile(Trial, ToFileName(File));
  } catch (const EGswError& Error) {
    FDialogs->ShowMessage(ErrorMessage(Error, File));
    return;
  }
  FToolsPage->OpenDroppedFile(File);
}

}  // namespace gsw::ui

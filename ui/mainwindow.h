#pragma once
// The program's one window: the "Font Creation" and "Font Tools" pages, the font view
// below them and the status bar, tied together by the repaint cycle. It owns the current
// font, the conversion table and the generator; the pages own their controls and rules,
// and the core does every decoding and rendering.

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "conversiontable.h"
#include "dialogs.h"
#include "fontcreationhost.h"
#include "fontgenerator.h"
#include "fonttoolshost.h"
#include "glyphedit.h"
#include "gswconfig.h"
#include "mtkfont.h"

class QDockWidget;
class QLabel;
class QSplitter;
class QTabWidget;

namespace gsw::ui {

class TFontCreationPage;
class TFontToolsPage;
class TFontView;
class TGlyphEditor;

class TfrmMain : public QMainWindow, public IFontCreationHost, public IFontToolsHost {
  Q_OBJECT

 public:
  static constexpr const char* Title = "Glyphsmithwerk " GSW_VERSION " by Quillby";
  static constexpr int StartWidth = 748;
  static constexpr int StartHeight = 511;

  // Dialogs null: Qt's own dialogs. Throws EGswError when the text rasteriser cannot start.
  explicit TfrmMain(std::unique_ptr<IDialogs> Dialogs = nullptr, QWidget* Parent = nullptr);
  ~TfrmMain() override;

  // The conversion tables tried when the window is first shown, the first that exists
  // loaded: by default the one beside the program, then the installed one.
  void SetStartupTableFiles(const QStringList& Files) { FStartupTableFiles = Files; }

  // --- the repaint cycle ---
  // Regenerates when an input changed, then draws the view; nothing while paint is off,
  // with no glyphs to show or no preset selected.
  void FormPaint() override;
  void GenerateFont() override;
  // Lays the view out again when it changed, and shows it.
  void DrawFontView() override;

  // --- the pages' view of the window ---
  TMtkFont& CurrentFont() override { return FFont; }
  IDialogs& Dialogs() override { return *FDialogs; }
  TConversionTable& Table() override { return FTable; }
  const TRunStatistics& LastRun() const override { return FLastRun; }
  void SetFontChanged(bool Changed) override;
  void MarkViewChanged() override { FViewChanged = true; }
  void SetPaintEnabled(bool Enabled) override { FPaintEnabled = Enabled; }
  void LoadUnicodeRanges() override;
  int MeasureMaxCharWidth(const TGenerationOptions& Options) override;
  void RunCommand(const std::function<void()>& Body) override;
  void FontReplaced() override;
  void ShowToolsPage() override;
  bool MayReplaceFont() override;
  void FontSaved() override;
  bool PaintEnabled() const override { return FPaintEnabled; }
  int LastCharIndex() const override { return FTable.LastCharIndex; }
  bool PresetSelected() const override;
  TFontType FontType() const override;
  const std::vector<uint16_t>& PresetCharToUnicode() const override;

  // --- read by tests and benchmarks ---
  bool FontChanged() const { return FFontChanged; }
  bool ViewChanged() const { return FViewChanged; }
  // Generation runs started so far (a change should cost one).
  int GenerationRuns() const { return FGenerationRuns; }

  // --- finding glyphs ---
  // The glyph that Text names: a code (decimal or 0x...), a Unicode value (U+...) through
  // the preset's table, or one character through the same table; -1 when none.
  int GlyphOfText(const QString& Text) const;
  // Asks for a code, value or character, then shows and selects its glyph.
  void GoToGlyph();

  // --- editing glyphs ---
  // A file opened at start, on the Font Tools page, after the start-up table.
  void SetStartupFile(const QString& File) { FStartupFile = File; }
  // Shows glyph Code in the editor beside the view.
  void OpenGlyphEditor(int Code);
  TGlyphEdits& Edits() { return *FEdits; }
  void UndoEdit();
  void RedoEdit();
  // Ctrl+O: a font file in any form the program reads.
  void OpenAnyFont();

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  // Building, in mainwindow_build.cpp.
  void CreateControls();
  void ConnectControls();
  void CenterOnScreen();

  // The glyph whose frame holds window point (X, Y), -1 when none.
  int CharIndexAt(int X, int Y) const;
  // Shows that glyph's code, Unicode value and width in the status bar.
  void FormMouseMove(int X, int Y);
  // The same for the selected glyph, with its character, in a panel of its own.
  void ShowSelected(int Index);
  void CreateActions();
  void CreateEditor();
  // After an edit, an undo or a redo of glyph Code: view, sample text, caption.
  void GlyphEdited(int Code, bool WidthChanged);
  void UpdateCaption();
  // True when there are no unsaved edits, or the user agrees to lose them to Doing.
  bool MayDiscardEdits(const QString& Doing);
  // The row below which a glyph's text stands, as well as the font tells it.
  int GuessBaseline() const;
  void OpenStartupFile();
  // The font's glyphs were replaced (generated, opened): the edits are gone.
  void FontRebuilt();
  // Loads the first start-up table that exists.
  void FormShow();
  // The view's width changed: lay it out again.
  void FormResize();
  void pcMainChange();
  // The tail of every run, also a failed one: rule R4, the progress bar hidden.
  void EndRun();

  std::unique_ptr<IDialogs> FDialogs;
  std::unique_ptr<TFontGenerator> FGenerator;

  QTabWidget* pcMain = nullptr;
  TFontCreationPage* tsCreation = nullptr;
  QWidget* tsTools = nullptr;
  TFontToolsPage* FToolsPage = nullptr;
  QSplitter* Splitter = nullptr;
  QSplitter* ViewSplitter = nullptr;
  TFontView* FontView = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QLabel* StatusPanel2 = nullptr;
  QDockWidget* FEditorDock = nullptr;
  TGlyphEditor* FEditor = nullptr;
  QLabel* StatusPanelMissing = nullptr;  // "Missing: N of M" of the last run

  TMtkFont FFont;
  TConversionTable FTable;
  // The preset's characters, kept while an opened font has none in FTable.
  std::vector<uint16_t> FPresetAside;
  TRunStatistics FLastRun;
  QStringList FStartupTableFiles;
  QString FStartupFile;
  std::unique_ptr<TGlyphEdits> FEdits;
  bool FViewChanged = true;
  bool FFontChanged = true;
  bool FPaintEnabled = true;
  // A failed run is tried again only after an input changed.
  bool FGenerationFailed = false;
  bool FPaintQueued = false;
  bool FShown = false;
  int FLastFormWidth = 0;
  int FGenerationRuns = 0;
};

}  // namespace gsw::ui

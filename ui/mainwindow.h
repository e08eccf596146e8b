#pragma once
// The program's one window: the "Font Creation" and "Font Tools" pages, the font view and
// the status bar. It owns the current font, the conversion table state and the controls
// with their rules; the core does every decoding and rendering.

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "conversiontable.h"
#include "dialogs.h"
#include "fontgenerator.h"
#include "fonttoolshost.h"
#include "generationoptions.h"
#include "gswconfig.h"
#include "mtkfont.h"
#include "optionsimport.h"
#include "rasteriser.h"
#include "spinedit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace gsw::ui {

class TFaceComboBox;
class TFontView;

// The generation font: what the font dialog chooses; the rasteriser's font record.
using TGenerationFont = TRasterFont;

class TfrmMain : public QMainWindow, public IFontToolsHost {
  Q_OBJECT

 public:
  static constexpr const char* Title = "Glyphsmithwerk " GSW_VERSION " by Quillby";
  static constexpr int StartWidth = 748;
  static constexpr int StartHeight = 511;

  // Dialogs null: Qt's own dialogs. Throws EGswError when the text rasteriser cannot start.
  explicit TfrmMain(std::unique_ptr<IDialogs> Dialogs = nullptr, QWidget* Parent = nullptr);
  ~TfrmMain() override;

  // --- what the Font Tools page needs ---
  TMtkFont& CurrentFont() override { return Font; }
  IDialogs& Dialogs() override { return *FDialogs; }
  void FontReplaced() override;
  void ShowToolsPage() override;
  bool PaintEnabled() const override { return FPaintEnabled; }
  int LastCharIndex() const override { return Table.LastCharIndex; }
  bool PresetSelected() const override;
  TFontType FontType() const override;

  // Puts the Font Tools page into tsTools. DrawSampleText runs when that page becomes
  // active and after every resize while it shows.
  void InstallToolsPage(QWidget* Page, std::function<void()> DrawSampleText);

  // --- operations ---
  void FormShow();
  void FormPaint();
  void FormResize();
  void DrawFontView();
  void GenerateFont();
  void LoadUnicodeRanges();
  void LoadConversionTable(const QString& FileName);
  void SyncStyleBoxes();
  // Window client coordinates.
  int CharIndexAt(int X, int Y) const;
  void FormMouseMove(int X, int Y);
  // The control values as the core takes them.
  TGenerationOptions GatherOptions() const;
  // Puts imported values into the controls; one regeneration at the end.
  void ApplyImportedOptions(const TImportedOptions& Imported);

  // --- handlers ---
  void cmbPresetsChange();
  void btnOpenTableClick();
  void cmbFonTypeChange();
  void btnSaveFonClick();
  void cmbFontChange();
  void btnFontClick();
  void seFontSizeChange();
  void cbBoldClick();
  void cbItalicClick();
  void seOutlineChange();
  void cbExtraNarrowClick();
  void cbRightMarginClick();
  void cbTopCutClick();
  void cbBottomCutClick();
  void seMinWidthChange();
  void seRightMarginChange();
  void seTopCutChange();
  void seBottomCutChange();
  void cbBackColor2Click();
  void cbSameWidthNumbersClick();
  void cbWidth4Click();
  void cbDispInvalidUnicodeCharsClick();
  void btnImportOptionsClick();
  void pcMainChange();

  // --- controls (objectName = member name) ---
  QTabWidget* pcMain = nullptr;
  QWidget* tsCreation = nullptr;
  QWidget* tsTools = nullptr;
  QSplitter* Splitter = nullptr;
  TFontView* FontView = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;

  QGroupBox* gbPreset = nullptr;
  QComboBox* cmbPresets = nullptr;
  QToolButton* btnOpenTable = nullptr;
  QProgressBar* pbFontCreate = nullptr;
  QGroupBox* gbSaveFon = nullptr;
  QComboBox* cmbFonType = nullptr;
  QToolButton* btnSaveFon = nullptr;
  QGroupBox* gbFont = nullptr;
  TFaceComboBox* cmbFont = nullptr;
  QToolButton* btnFont = nullptr;
  QLabel* Label1 = nullptr;
  TSpinEdit* seFontSize = nullptr;
  QCheckBox* cbBold = nullptr;
  QCheckBox* cbItalic = nullptr;
  QLabel* Label2 = nullptr;
  TSpinEdit* seOutline = nullptr;
  QGroupBox* gbFontOptions = nullptr;
  QCheckBox* cbExtraNarrow = nullptr;
  QLabel* Label3 = nullptr;
  TSpinEdit* seMinWidth = nullptr;
  QLabel* Label4 = nullptr;
  TSpinEdit* seSpaceWidth = nullptr;
  QCheckBox* cbBackColor2 = nullptr;
  QCheckBox* cbSameWidthNumbers = nullptr;
  QCheckBox* cbRightMargin = nullptr;
  TSpinEdit* seRightMargin = nullptr;
  QCheckBox* cbWidth4 = nullptr;
  QCheckBox* cbTopCut = nullptr;
  TSpinEdit* seTopCut = nullptr;
  QCheckBox* cbBottomCut = nullptr;
  TSpinEdit* seBottomCut = nullptr;
  QCheckBox* cbDispInvalidUnicodeChars = nullptr;
  QLabel* Label5 = nullptr;
  QToolButton* btnImportOptions = nullptr;

  // --- working fields ---
  bool ViewChanged = true;
  bool FontChanged = true;
  // CharToUnicode, LastCharIndex, PresetSections, TableFileName.
  TConversionTable Table;
  TMtkFont Font;
  TGenerationFont GenerationFont;
  int FontHeight = 0;
  int MaxCharWidth = 0;
  int WidestCharIndex = 0;
  int OutlineWidth = 0;
  int LastFormWidth = 0;
  uint16_t DigitWidth = 0;
  // Tables tried by FormShow, in order: beside the program, then the installed data folder.
  QStringList StartupTableFiles;
  // Generation runs started so far (a change should cost one).
  int GenerationRuns = 0;

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  enum class TAnchor { Left, Stretch, Right };
  struct TPlacement {
    QWidget* Widget;
    QRect Design;
    TAnchor Anchor;
  };

  void CreateControls();
  void PlaceControls();
  void ConnectControls();
  // Tab goes down the left column of a group, then down the right one.
  void SetTabOrder();
  // The wheel changes a list or spin box only while it has the focus.
  void GuardWheel();
  void Place(QWidget* Widget, int Left, int Top, int Width, int Height, TAnchor Anchor = TAnchor::Left);
  void PlaceLabel(QLabel* Label, int Left, int Top);
  void FitCaptions(QWidget* Parent);
  void Reanchor(QWidget* Parent);

  // Every input change goes through here: it also lets a failed run be tried again.
  void MarkFontChanged();
  void SetPaintEnabled(bool Enabled) { FPaintEnabled = Enabled; }
  // Rules R2 to R5: the 4-colour type, width boxes stepping by 1.
  void SelectColor4();
  void SetWidthSteps(int Step);
  void FillPresets();
  void SelectFace(const QString& Face);
  QFont QtFontOf(const TGenerationFont& Font) const;
  void EndRun();
  // Runs Body; a failure shows its message.
  void Command(const std::function<void()>& Body);
  // Runs Body; a failure is dropped.
  static void IgnoringFailures(const std::function<void()>& Body);

  std::unique_ptr<IDialogs> FDialogs;
  std::unique_ptr<TFontGenerator> FGenerator;
  bool FPaintEnabled = true;
  bool FGenerationFailed = false;
  bool FPaintQueued = false;
  bool FShown = false;
  std::function<void()> FDrawSampleText;
  std::vector<TPlacement> FPlacements;
  std::map<QWidget*, int> FDesignWidths;
};

}  // namespace gsw::ui

#pragma once
// The "Font Creation" page: the preset, the font type, the source font and the generation
// options, with the rules that tie them together (asked of creationrules.h), saving the
// generated font and importing options. Every change asks the window's repaint cycle to
// regenerate.

#include <QWidget>
#include <functional>

#include "creationrules.h"
#include "fontcreationhost.h"
#include "generationoptions.h"
#include "optionsimport.h"
#include "spinedit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QToolButton;

namespace gsw::ui {

class TAnchoredLayout;
class TFaceComboBox;

class TFontCreationPage : public QWidget {
  Q_OBJECT

 public:
  // Laid out for a window DesignWindowWidth wide; a wider window stretches the page.
  TFontCreationPage(IFontCreationHost& Host, int DesignWindowWidth, QWidget* Parent = nullptr);

  // Shows the start values: the options record's defaults, with the face that is drawn
  // for the default face. Called once the window that hosts the page is built.
  void ShowStartValues();

  // --- what the window asks of the page ---
  // The control values as the core takes them.
  TGenerationOptions GatherOptions() const;
  TFontType FontType() const;
  bool PresetSelected() const;
  // The source font the glyphs are generated from: what the face list, the size and style
  // boxes and the font dialog choose.
  const TSourceFont& GenerationFont() const { return FGenerationFont; }
  // The progress bar over the preset box, while a run renders codes 0 to Max.
  void StartProgress(int Max);
  void ShowProgress(int Position);
  // Ends the progress bar; rule R4 after a run whose widest glyph is MaxCharWidth.
  void RunEnded(int MaxCharWidth);

  // --- conversion tables and presets ---
  // Loads FileName and applies its first preset. Throws EGswError naming the file.
  void LoadConversionTable(const QString& FileName);
  void cmbPresetsChange();
  void btnOpenTableClick();

  // --- handlers ---
  void cmbFonTypeChange();
  void btnSaveFonClick();
  void cmbFontChange();
  void btnFontClick();
  // Edits the generation font's fallback faces; regenerates once when the list changed.
  void btnFallbacksClick();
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
  // Puts imported values into the controls; one regeneration at the end.
  void ApplyImportedOptions(const TImportedOptions& Imported);

  // --- controls (objectName = member name) ---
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
  QToolButton* btnFallbacks = nullptr;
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

 private:
  void CreateControls();
  void PlaceControls(int DesignWindowWidth);
  void ConnectControls();
  // Tab goes down the left column of a group, then down the right one.
  void SetTabOrder();
  // The wheel changes a list or spin box only while it has the focus.
  void GuardWheel();

  // Sets the controls in the order given; each one's handler runs when its value changes.
  void SetControls(const TControlValues& Values);
  // Takes Plan's font and sets its controls with paint off, so that their handlers
  // regenerate nothing, then loads the font's Unicode ranges. Paint is on again after,
  // also when a step failed.
  void ApplyPlan(const TControlPlan& Plan);
  QWidget* ControlOf(TOptionControl Control) const;
  void SelectFace(const std::string& Face);
  // The face list's "Font file..." entry: the chosen file becomes the source font.
  void OpenFontFile();
  // The list holds an entry for the generation font's file, and none for another file.
  void ShowFontFileEntry();
  // The fallback button's text shows how many fallbacks are set.
  void ShowFallbackCount();
  void FillPresets();
  // Every option handler ends here: the font changed, regenerate.
  void OptionChanged();

  IFontCreationHost& FHost;
  TAnchoredLayout* FLayout = nullptr;
  TSourceFont FGenerationFont;
  // Mirror of seOutline, as the generation takes it.
  int OutlineWidth = 0;
};

}  // namespace gsw::ui

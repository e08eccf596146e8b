// The Font Creation page builds itself in named steps: create the controls, place them,
// connect them, then the tab order and the wheel guard.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>

#include "anchoredlayout.h"
#include "facecombobox.h"
#include "fontcreationpage.h"
#include "namedwidget.h"
#include "wheelguard.h"

namespace gsw::ui {

namespace {

// A check box with its option's start state.
QCheckBox* MakeCheck(QWidget* Parent, const char* Name, const char* Caption, TOptionControl Control) {
  auto* Box = Make<QCheckBox>(Parent, Name);
  Box->setText(QString::fromUtf8(Caption));
  // The start state comes from a default-constructed options record, so each box opens with the
  // options' defaults; any nonzero value reads as checked.
  Box->setChecked(ControlValue(TGenerationOptions(), Control) != 0);
  return Box;
}

// A spin box with the range of its option and the option's start value.
TSpinEdit* MakeSpin(QWidget* Parent, const char* Name, TOptionControl Control, bool Enabled = true) {
  auto* Box = Make<TSpinEdit>(Parent, Name);
  // Only controls that RangeOf gives a range for may be made here. The range is set before the
  // value because a spin box clamps to its current range: a start value of 120 set under the
  // default 0 to 99 range would stay at 99.
  const TValueRange& Range = *RangeOf(Control);
  Box->setRange(Range.Min, Range.Max);
  Box->setValue(ControlValue(TGenerationOptions(), Control));
  // A dependent spin box starts disabled when its check box starts unchecked; the check box
  // handlers keep the two in step after that.
  Box->setEnabled(Enabled);
  return Box;
}

QToolButton* MakeButton(QWidget* Parent, const char* Name, const char* Icon, const char* Hint) {
  auto* Button = Make<QToolButton>(Parent, Name);
  Button->setIcon(QIcon(QLatin1String(Icon)));
  Button->setIconSize(QSize(20, 20));
  Button->setToolTip(QString::fromUtf8(Hint));
  // Without auto-raise the button keeps its frame even when the mouse is not over it.
  Button->setAutoRaise(false);
  return Button;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Label = Make<QLabel>(Parent, Name);
  Label->setText(QString::fromUtf8(Caption));
  return Label;
}

}  // namespace

TFontCreationPage::TFontCreationPage(IFontCreationHost& Host, int DesignWindowWidth, QWidget* Parent)
    : QWidget(Parent), FHost(Host) {
  // The order matters. Placing needs the controls, and connecting comes after creation so that the
  // start values set while creating run no handler and reach no host. The tab order and the wheel
  // guard need every control. ShowStartValues is called later, once the host window is built.
  CreateControls();
  PlaceControls(DesignWindowWidth);
  ConnectControls();
  SetTabOrder();
  GuardWheel();
}

void TFontCreationPage::CreateControls() {
  QWidget* Page = this;
  gbPreset = Make<QGroupBox>(Page, "gbPreset");
  gbPreset->setTitle(tr("Preset"));
  // The preset list stays empty until a conversion table is loaded, so PresetSelected is false
  // until then.
  cmbPresets = Make<QComboBox>(gbPreset, "cmbPresets");
  btnOpenTable = MakeButton(gbPreset, "btnOpenTable", ":/icons/opentable.png", "Select Unicode Conversion Table...");
  pbFontCreate = Make<QProgressBar>(Page, "pbFontCreate");
  pbFontCreate->setTextVisible(false);
  // The bar stays hidden until StartProgress shows it over the preset box; RunEnded hides it
  // again.
  pbFontCreate->hide();

  gbSaveFon = Make<QGroupBox>(Page, "gbSaveFon");
  gbSaveFon->setTitle(tr("Save Mediatek Font"));
  cmbFonType = Make<QComboBox>(gbSaveFon, "cmbFonType");
  // The item order is what FontType reads: index 1 is the 2-colour fixed-width type, and any other
  // index is the 4-colour type.
  cmbFonType->addItems({QStringLiteral("4 color compressed, variable width"),
                        QStringLiteral("2 color uncompressed, fix width")});
  btnSaveFon = MakeButton(gbSaveFon, "btnSaveFon", ":/icons/save.png", "Save As Mediatek Font...");

  gbFont = Make<QGroupBox>(Page, "gbFont");
  gbFont->setTitle(tr("Font"));
  cmbFont = Make<TFaceComboBox>(gbFont, "cmbFont");
  btnFont = MakeButton(gbFont, "btnFont", ":/icons/fontdialog.png", "Font dialog...");
  // The Font group has no room left: the button stands under it, at its right edge.
  btnFallbacks = Make<QToolButton>(Page, "btnFallbacks");
  btnFallbacks->setToolTip(tr("Faces tried in turn for the characters the face lacks"));
  // The text shows the fallback count of the generation font, which is still default-constructed
  // at this point.
  ShowFallbackCount();
  Label1 = MakeLabel(gbFont, "Label1", "Size:");
  seFontSize = MakeSpin(gbFont, "seFontSize", TOptionControl::seFontSize);
  cbBold = MakeCheck(gbFont, "cbBold", "Bold", TOptionControl::cbBold);
  cbItalic = MakeCheck(gbFont, "cbItalic", "Italic", TOptionControl::cbItalic);
  Label2 = MakeLabel(gbFont, "Label2", "Outline:");
  seOutline = MakeSpin(gbFont, "seOutline", TOptionControl::seOutline);

  gbFontOptions = Make<QGroupBox>(Page, "gbFontOptions");
  gbFontOptions->setTitle(tr("Font Character Generation Options"));
  QWidget* G = gbFontOptions;
  cbExtraNarrow = MakeCheck(G, "cbExtraNarrow", "Cut left-right background columns", TOptionControl::cbExtraNarrow);
  Label3 = MakeLabel(G, "Label3", "Min width:");
  // The enabled state follows the check box's start state here and in the cut and margin boxes
  // below; their click handlers switch it afterwards.
  seMinWidth = MakeSpin(G, "seMinWidth", TOptionControl::seMinWidth, cbExtraNarrow->isChecked());
  Label4 = MakeLabel(G, "Label4", "Space chars min width:");
  seSpaceWidth = MakeSpin(G, "seSpaceWidth", TOptionControl::seSpaceWidth);
  cbBackColor2 = MakeCheck(G, "cbBackColor2", "Background color2 for 0xA0", TOptionControl::cbBackColor2);
  cbSameWidthNumbers =
      MakeCheck(G, "cbSameWidthNumbers", "Numbers have same width", TOptionControl::cbSameWidthNumbers);
  cbRightMargin = MakeCheck(G, "cbRightMargin", "Right margin:", TOptionControl::cbRightMargin);
  seRightMargin = MakeSpin(G, "seRightMargin", TOptionControl::seRightMargin, cbRightMargin->isChecked());
  cbWidth4 = MakeCheck(G, "cbWidth4", "Widths are a multiple of 4", TOptionControl::cbWidth4);
  cbTopCut = MakeCheck(G, "cbTopCut", "Top cut:", TOptionControl::cbTopCut);
  seTopCut = MakeSpin(G, "seTopCut", TOptionControl::seTopCut, cbTopCut->isChecked());
  cbBottomCut = MakeCheck(G, "cbBottomCut", "Bottom cut:", TOptionControl::cbBottomCut);
  seBottomCut = MakeSpin(G, "seBottomCut", TOptionControl::seBottomCut, cbBottomCut->isChecked());
  cbDispInvalidUnicodeChars = MakeCheck(G, "cbDispInvalidUnicodeChars", "Display Invalid Unicode Chars",
                                        TOptionControl::cbDispInvalidUnicodeChars);

  Label5 = MakeLabel(Page, "Label5", "Import options from file or filename:");
  btnImportOptions =
      MakeButton(Page, "btnImportOptions", ":/icons/importoptions.png", "Import options from filename...");
}

void TFontCreationPage::PlaceControls(int DesignWindowWidth) {
  // The page stretches with the window from its design size; group boxes with their own width.
  FLayout = new TAnchoredLayout(this);
  // Coordinates below are for a window DesignWindowWidth wide and are relative to each control's
  // parent.
  FLayout->FollowWindow(this, DesignWindowWidth);
  using TAnchor = TAnchoredLayout::TAnchor;
  // The preset group ends at x 481, leaving a 7-pixel gap to the save group at x 488. Both the
  // save group and the options group end at x 725, and both are pinned to the right edge while the
  // preset group stretches.
  FLayout->Place(gbPreset, 8, 6, 473, 50, TAnchor::Stretch);
  FLayout->Place(cmbPresets, 9, 18, 427, 21, TAnchor::Stretch);
  FLayout->Place(btnOpenTable, 439, 14, 28, 28, TAnchor::Right);
  // Page coordinates 19,26 put the bar over the preset list, which sits at about 17,24 inside its
  // group.
  FLayout->Place(pbFontCreate, 19, 26, 422, 17, TAnchor::Stretch);
  FLayout->Place(gbSaveFon, 488, 6, 237, 50, TAnchor::Right);
  FLayout->Place(cmbFonType, 9, 18, 191, 21, TAnchor::Stretch);
  FLayout->Place(btnSaveFon, 203, 14, 28, 28);
  FLayout->Place(gbFont, 8, 60, 336, 84);
  FLayout->Place(cmbFont, 9, 19, 286, 22);
  FLayout->Place(btnFont, 300, 18, 28, 28);
  FLayout->PlaceLabel(Label1, 11, 57);
  FLayout->Place(seFontSize, 54, 53, 49, 22);
  FLayout->Place(cbBold, 112, 55, 48, 17);
  FLayout->Place(cbItalic, 164, 55, 48, 17);
  FLayout->PlaceLabel(Label2, 234, 57);
  FLayout->Place(seOutline, 278, 53, 49, 22);
  FLayout->Place(gbFontOptions, 351, 60, 374, 135);
  FLayout->Place(cbExtraNarrow, 9, 18, 188, 17);
  FLayout->PlaceLabel(Label3, 203, 20);
  FLayout->Place(seMinWidth, 317, 14, 49, 22);
  FLayout->PlaceLabel(Label4, 203, 40);
  FLayout->Place(seSpaceWidth, 317, 35, 49, 22);
  FLayout->Place(cbBackColor2, 9, 38, 157, 17);
  FLayout->Place(cbSameWidthNumbers, 9, 59, 154, 17);
  FLayout->Place(cbRightMargin, 203, 59, 111, 17);
  FLayout->Place(seRightMargin, 317, 56, 49, 22);
  FLayout->Place(cbWidth4, 203, 83, 163, 17);
  FLayout->Place(cbTopCut, 9, 83, 66, 17);
  FLayout->Place(seTopCut, 94, 80, 49, 22);
  FLayout->Place(cbBottomCut, 9, 108, 79, 17);
  FLayout->Place(seBottomCut, 94, 105, 49, 22);
  FLayout->Place(cbDispInvalidUnicodeChars, 203, 108, 161, 17);
  FLayout->PlaceLabel(Label5, 10, 167);
  FLayout->Place(btnImportOptions, 185, 158, 28, 28);
  // The button ends at x 344, the Font group's right edge (8 + 336), and its top at y 158 lies
  // below that group's bottom at y 144.
  FLayout->Place(btnFallbacks, 224, 158, 120, 28);
  // Raising the bar puts it above its siblings, including the groups created after it, so it
  // covers the preset box while it is shown.
  pbFontCreate->raise();
  for (QWidget* Parent : std::initializer_list<QWidget*>{this, gbPreset, gbSaveFon, gbFont, gbFontOptions})
    TAnchoredLayout::FitCaptions(Parent);
}

void TFontCreationPage::ConnectControls() {
  // Every handler runs as a command of the window: a failure shows its message.
  const auto Run = [this](void (TFontCreationPage::*Handler)()) {
    // Every signal goes through the host's RunCommand. The signal's own argument is dropped, and
    // each handler reads its control's state itself.
    return [this, Handler] { FHost.RunCommand([this, Handler] { (this->*Handler)(); }); };
  };
  const auto Activated = [&](QComboBox* Box, void (TFontCreationPage::*Handler)()) {
    // QComboBox::activated is emitted only on a user's choice, not on setCurrentIndex. A list set
    // from code therefore runs no handler, while a check box's toggled signal also fires on
    // setChecked.
    connect(Box, &QComboBox::activated, this, Run(Handler));
  };
  const auto Toggled = [&](QCheckBox* Box, void (TFontCreationPage::*Handler)()) {
    connect(Box, &QCheckBox::toggled, this, Run(Handler));
  };
  const auto Changed = [&](TSpinEdit* Box, void (TFontCreationPage::*Handler)()) {
    connect(Box, &TSpinEdit::Changed, this, Run(Handler));
  };
  const auto Clicked = [&](QToolButton* Button, void (TFontCreationPage::*Handler)()) {
    connect(Button, &QToolButton::clicked, this, Run(Handler));
  };

  Activated(cmbPresets, &TFontCreationPage::cmbPresetsChange);
  Activated(cmbFonType, &TFontCreationPage::cmbFonTypeChange);
  Activated(cmbFont, &TFontCreationPage::cmbFontChange);
  Clicked(btnOpenTable, &TFontCreationPage::btnOpenTableClick);
  Clicked(btnSaveFon, &TFontCreationPage::btnSaveFonClick);
  Clicked(btnFont, &TFontCreationPage::btnFontClick);
  Clicked(btnFallbacks, &TFontCreationPage::btnFallbacksClick);
  Clicked(btnImportOptions, &TFontCreationPage::btnImportOptionsClick);
  Changed(seFontSize, &TFontCreationPage::seFontSizeChange);
  Changed(seOutline, &TFontCreationPage::seOutlineChange);
  Changed(seMinWidth, &TFontCreationPage::seMinWidthChange);
  // The space width shares the min-width handler, which does nothing but regenerate.
  Changed(seSpaceWidth, &TFontCreationPage::seMinWidthChange);
  Changed(seRightMargin, &TFontCreationPage::seRightMarginChange);
  Changed(seTopCut, &TFontCreationPage::seTopCutChange);
  Changed(seBottomCut, &TFontCreationPage::seBottomCutChange);
  Toggled(cbBold, &TFontCreationPage::cbBoldClick);
  Toggled(cbItalic, &TFontCreationPage::cbItalicClick);
  // cbExtraNarrowClick enables the min-width box and applies rule R3 on top of regenerating.
  Toggled(cbExtraNarrow, &TFontCreationPage::cbExtraNarrowClick);
  Toggled(cbRightMargin, &TFontCreationPage::cbRightMarginClick);
  Toggled(cbTopCut, &TFontCreationPage::cbTopCutClick);
  Toggled(cbBottomCut, &TFontCreationPage::cbBottomCutClick);
  Toggled(cbBackColor2, &TFontCreationPage::cbBackColor2Click);
  Toggled(cbSameWidthNumbers, &TFontCreationPage::cbSameWidthNumbersClick);
  Toggled(cbWidth4, &TFontCreationPage::cbWidth4Click);
  Toggled(cbDispInvalidUnicodeChars, &TFontCreationPage::cbDispInvalidUnicodeCharsClick);
}

void TFontCreationPage::SetTabOrder() {
  const QList<QWidget*> Order = {cmbPresets, btnOpenTable, cmbFonType, btnSaveFon,
                                 cmbFont, btnFont, seFontSize, cbBold, cbItalic, seOutline,
                                 cbExtraNarrow, cbBackColor2, cbSameWidthNumbers, cbTopCut, seTopCut, cbBottomCut,
                                 seBottomCut, seMinWidth, seSpaceWidth, cbRightMargin, seRightMargin, cbWidth4,
                                 cbDispInvalidUnicodeChars, btnImportOptions, btnFallbacks};
  // Each widget is chained to the one before it, giving 24 links for these 25 widgets. The options
  // group's left column (x 9) comes first, then its right column (x 203).
  for (qsizetype I = 1; I < Order.size(); ++I) setTabOrder(Order[I - 1], Order[I]);
}

void TFontCreationPage::GuardWheel() {
  // The guard is parented to the page. findChildren searches recursively, so the controls inside
  // the group boxes are guarded too. TSpinEdit and TFaceComboBox pass the casts because they are
  // the spin box and list types the rest of the page treats them as.
  auto* Guard = new TWheelGuard(this);
  for (QWidget* Control : findChildren<QWidget*>())
    if (qobject_cast<QComboBox*>(Control) || qobject_cast<QSpinBox*>(Control)) Guard->Guard(Control);
}

}  // namespace gsw::ui

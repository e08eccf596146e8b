// The behaviour of the Font Creation page: the option handlers and the rules they ask
// for, the preset and table commands, saving and importing options.

#include "fontcreationpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "busycursor.h"
#include "facecombobox.h"
#include "fallbackdialog.h"
#include "fileforms.h"
#include "filenames.h"
#include "fontgenerator.h"
#include "gswerror.h"
#include "messagetext.h"
#include "optionsrecord.h"
#include "rasteriser.h"

namespace gsw::ui {

namespace {

QString ToQ(const std::string& Text) { return QString::fromStdString(Text); }

QFont QtFontOf(const TSourceFont& Font) {
  QFont Result;
  Result.setFamilies({ToQ(Font.FaceName)});
  Result.setPointSize(std::max(Font.Size, 1));
  Result.setBold(Font.Bold);
  Result.setItalic(Font.Italic);
  Result.setUnderline(Font.Underline);
  Result.setStrikeOut(Font.StrikeOut);
  return Result;
}

TSourceFont SourceFontOf(const QFont& Font) {
  TSourceFont Result;
  Result.FaceName = Font.family().toStdString();
  const double Points = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / 96.0;
  Result.Size = std::max(1, static_cast<int>(Points + 0.5));
  Result.Bold = Font.bold();
  Result.Italic = Font.italic();
  Result.Underline = Font.underline();
  Result.StrikeOut = Font.strikeOut();
  return Result;
}

// The face list's first entry opens a font file rather than naming a face.
const QString FontFileEntry = QStringLiteral("Font file...");
// The list entry of an opened font file carries the file's path in this role.
constexpr int FontFileRole = Qt::UserRole + 1;

// What the save dialog tells when the font has fallbacks: an import of the saved options
// draws with the main face alone.
QString FallbacksNotStored(const TSourceFont& Font) {
  if (Font.Fallbacks.empty()) return {};
  QStringList Names;
  for (const TFallbackFace& F : Font.Fallbacks)
    Names << (F.FaceName.empty() ? FromFileName(F.FontFile) : ToQ(F.FaceName));
  return QStringLiteral("Fallback faces are not stored: the file name and the saved options record only %1, "
                        "not %2.")
      .arg(ToQ(Font.FaceName), Names.join(QStringLiteral(", ")));
}

// Runs Body; a failure is dropped: these handlers keep the controls' new values.
void IgnoringFailures(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const std::exception&) {
  }
}

}  // namespace

// ---------------------------------------------------------------- the window's questions

void TFontCreationPage::ShowStartValues() {
  // The default face (Tahoma) is seldom installed: start with the face that is drawn in
  // its place, so the face named in the options and the file name is the face of the glyphs.
  TSourceFont Start = TGenerationOptions().Font;
  Start.FaceName = ResolveFace(Start.FaceName);
  QStringList Faces;
  for (const std::string& Face : InstalledFaces()) Faces << ToQ(Face);
  cmbFont->addItem(FontFileEntry);
  cmbFont->addItems(Faces);
  const TControlPlan Shown = SourceFontPlan(Start);
  FGenerationFont = Shown.Font;
  SetControls(Shown.Values);
  IgnoringFailures([this] { cmbFontChange(); });
  SetControls(Color4FallBack());
}

TGenerationOptions TFontCreationPage::GatherOptions() const {
  TGenerationOptions O;
  O.Font = FGenerationFont;
  O.FontType = FontType();
  O.Outline = OutlineWidth;
  O.ExtraNarrow = cbExtraNarrow->isChecked();
  O.MinWidth = seMinWidth->value();
  O.SpaceWidth = seSpaceWidth->value();
  O.BackColor2 = cbBackColor2->isChecked();
  O.SameWidthNumbers = cbSameWidthNumbers->isChecked();
  O.RightMarginOn = cbRightMargin->isChecked();
  O.RightMargin = seRightMargin->value();
  O.Width4 = cbWidth4->isChecked();
  O.TopCutOn = cbTopCut->isChecked();
  O.TopCut = seTopCut->value();
  O.BottomCutOn = cbBottomCut->isChecked();
  O.BottomCut = seBottomCut->value();
  O.DispInvalidUnicodeChars = cbDispInvalidUnicodeChars->isChecked();
  return O;
}

TFontType TFontCreationPage::FontType() const {
  return cmbFonType->currentIndex() == 1 ? TFontType::Color2 : TFontType::Color4;
}

bool TFontCreationPage::PresetSelected() const { return cmbPresets->currentIndex() >= 0; }

void TFontCreationPage::StartProgress(int Max) {
  pbFontCreate->setRange(0, Max);
  pbFontCreate->setValue(0);
  pbFontCreate->show();
  pbFontCreate->repaint();
}

void TFontCreationPage::ShowProgress(int Position) {
  pbFontCreate->setValue(Position);
  pbFontCreate->repaint();
}

void TFontCreationPage::RunEnded(int MaxCharWidth) {
  // Rule R4: a glyph wider than the fixed width falls back to the 4-colour type; the font
  // keeps the 2-colour glyphs until the next change.
  if (FallsBackToColor4(GatherOptions(), MaxCharWidth)) SetControls(Color4FallBack());
  pbFontCreate->hide();
}

// ---------------------------------------------------------------- setting controls

QWidget* TFontCreationPage::ControlOf(TOptionControl Control) const {
  switch (Control) {
    case TOptionControl::cmbFont: return cmbFont;
    case TOptionControl::seFontSize: return seFontSize;
    case TOptionControl::cbBold: return cbBold;
    case TOptionControl::cbItalic: return cbItalic;
    case TOptionControl::seOutline: return seOutline;
    case TOptionControl::cmbFonType: return cmbFonType;
    case TOptionControl::cbExtraNarrow: return cbExtraNarrow;
    case TOptionControl::seMinWidth:
    case TOptionControl::seMinWidthStep: return seMinWidth;
    case TOptionControl::seSpaceWidth:
    case TOptionControl::seSpaceWidthStep: return seSpaceWidth;
    case TOptionControl::cbBackColor2: return cbBackColor2;
    case TOptionControl::cbSameWidthNumbers: return cbSameWidthNumbers;
    case TOptionControl::cbRightMargin: return cbRightMargin;
    case TOptionControl::seRightMargin: return seRightMargin;
    case TOptionControl::cbWidth4: return cbWidth4;
    case TOptionControl::cbTopCut: return cbTopCut;
    case TOptionControl::seTopCut: return seTopCut;
    case TOptionControl::cbBottomCut: return cbBottomCut;
    case TOptionControl::seBottomCut: return seBottomCut;
    case TOptionControl::cbDispInvalidUnicodeChars: return cbDispInvalidUnicodeChars;
  }
  return nullptr;
}

void TFontCreationPage::SetControls(const TControlValues& Values) {
  for (const TControlValue& V : Values) {
    QWidget* Control = ControlOf(V.Control);
    if (V.Control == TOptionControl::cmbFont)
      SelectFace(FGenerationFont.FaceName);
    else if (V.Control == TOptionControl::seMinWidthStep || V.Control == TOptionControl::seSpaceWidthStep)
      static_cast<QSpinBox*>(Control)->setSingleStep(V.Value);
    else if (auto* Spin = qobject_cast<QSpinBox*>(Control))
      Spin->setValue(V.Value);
    else if (auto* Check = qobject_cast<QCheckBox*>(Control))
      Check->setChecked(V.Value != 0);
    else if (auto* List = qobject_cast<QComboBox*>(Control))
      List->setCurrentIndex(V.Value);
  }
}

void TFontCreationPage::ApplyPlan(const TControlPlan& Plan) {
  FHost.SetPaintEnabled(false);
  try {
    FGenerationFont = Plan.Font;
    ShowFallbackCount();
    SetControls(Plan.Values);
    FHost.LoadUnicodeRanges();
  } catch (...) {
    FHost.SetPaintEnabled(true);
    throw;
  }
  FHost.SetPaintEnabled(true);
}

void TFontCreationPage::SelectFace(const std::string& Face) {
  int Index = -1;
  if (!FGenerationFont.FontFile.empty()) {
    Index = cmbFont->findData(FromFileName(FGenerationFont.FontFile), FontFileRole);
  } else {
    // An opened file's entry may carry the family name of an installed face.
    for (int I = 1; I < cmbFont->count() && Index < 0; ++I)
      if (!cmbFont->itemData(I, FontFileRole).isValid() && cmbFont->itemText(I).compare(ToQ(Face), Qt::CaseInsensitive) == 0)
        Index = I;
  }
  cmbFont->setCurrentIndex(Index);
  cmbFont->update();
}

void TFontCreationPage::ShowFontFileEntry() {
  // One entry for the opened file, right under "Font file...".
  for (int I = cmbFont->count() - 1; I >= 1; --I)
    if (cmbFont->itemData(I, FontFileRole).isValid() &&
        cmbFont->itemData(I, FontFileRole).toString() != FromFileName(FGenerationFont.FontFile))
      cmbFont->removeItem(I);
  if (!FGenerationFont.FontFile.empty() && cmbFont->findData(FromFileName(FGenerationFont.FontFile), FontFileRole) < 0) {
    cmbFont->insertItem(1, ToQ(FGenerationFont.FaceName));
    cmbFont->setItemData(1, FromFileName(FGenerationFont.FontFile), FontFileRole);
    cmbFont->setItemData(1, FromFileName(FGenerationFont.FontFile), Qt::ToolTipRole);
  }
}

void TFontCreationPage::OpenFontFile() {
  const QString File = FHost.Dialogs().OpenFile(FontFileRequest());
  // Cancelled, or a file FreeType does not read: the list shows the face drawn before.
  const auto Restore = [this] { SelectFace(FGenerationFont.FaceName); };
  if (File.isEmpty()) return Restore();
  std::string Family;
  try {
    Family = FontFileFamily(ToFileName(File), 0);
  } catch (...) {
    Restore();
    throw;
  }
  FGenerationFont.FontFile = ToFileName(File);
  FGenerationFont.FaceIndex = 0;
  FGenerationFont.FaceName = Family;
  ShowFontFileEntry();
  SelectFace(Family);
  FHost.LoadUnicodeRanges();
  OptionChanged();
}

void TFontCreationPage::OptionChanged() {
  FHost.SetFontChanged(true);
  FHost.FormPaint();
}

// ---------------------------------------------------------------- tables and presets

void TFontCreationPage::FillPresets() {
  cmbPresets->clear();
  for (const std::string& Description : FHost.Table().PresetDescriptions) cmbPresets->addItem(ToQ(Description));
}

void TFontCreationPage::LoadConversionTable(const QString& FileName) {
  {
    TBusyCursor Busy;
    try {
      gsw::LoadConversionTable(FHost.Table(), ToFileName(FileName));
    } catch (const EGswError& Error) {
      FillPresets();
      throw EGswError(NamingFile(ToQ(Error.what()), FileName).toStdString());
    } catch (...) {
      FillPresets();
      throw;
    }
    FillPresets();
  }
  if (cmbPresets->count() == 0)
    throw EGswError(NamingFile(QStringLiteral("The conversion table holds no presets."), FileName).toStdString());
  cmbPresets->setCurrentIndex(0);
  cmbPresetsChange();
}

void TFontCreationPage::cmbPresetsChange() {
  TConversionTable& Table = FHost.Table();
  const int Index = cmbPresets->currentIndex();
  if (Index < 0 || Index >= Table.PresetSections.Count()) return;
  // Whatever is read stands, also when the preset fails part-way: the next repaint
  // generates it.
  const auto Changed = [this] {
    FHost.SetFontChanged(true);
    FHost.MarkViewChanged();
  };
  try {
    gsw::LoadPreset(Table, Table.PresetSections[Index]);
  } catch (const EGswError& Error) {
    Changed();
    throw EGswError(NamingFile(ToQ(Error.what()), FromFileName(Table.TableFileName)).toStdString());
  } catch (...) {
    Changed();
    throw;
  }
  Changed();
  FHost.GenerateFont();
  FHost.DrawFontView();
}

void TFontCreationPage::btnOpenTableClick() {
  const QString File = FHost.Dialogs().OpenFile({QStringLiteral("Select Unicode Conversion Table..."),
                                                 QStringLiteral("INI Files (*.ini)|*.ini|All Files (*.*)|*.*"),
                                                 QStringLiteral("ini")});
  if (!File.isEmpty()) LoadConversionTable(File);
  FHost.FormPaint();
}

// ---------------------------------------------------------------- option handlers

void TFontCreationPage::cmbFonTypeChange() {
  if (cmbFonType->currentIndex() == 1) {
    // Rule R1 as one change: the outline, the cut and the widths are set with paint off,
    // and the font is generated once, at the end. The common width comes from the widest
    // glyph of the shape those first two give, measured without a regeneration, or from
    // the last run when they change nothing.
    const TGenerationOptions Picked = GatherOptions();
    FHost.SetPaintEnabled(false);
    try {
      SetControls(Color2PickShape(Picked));
      const TGenerationOptions Measuring = Color2MeasuringOptions(Picked);
      const bool ShapeChanged = Measuring.FontType == TFontType::Color2;
      const int Widest = ShapeChanged ? FHost.MeasureMaxCharWidth(Measuring) : FHost.LastRun().MaxCharWidth;
      SetControls(Color2PickWidths(GatherOptions(), Widest));
    } catch (...) {
      FHost.SetPaintEnabled(true);
      throw;
    }
    FHost.SetPaintEnabled(true);
  } else {
    SetControls(Color4Pick());
  }
  OptionChanged();
}

void TFontCreationPage::cmbFontChange() {
  const int Index = cmbFont->currentIndex();
  cmbFont->update();
  if (Index == 0) return OpenFontFile();
  if (Index > 0) {
    FGenerationFont.FaceName = cmbFont->itemText(Index).toStdString();
    const QVariant File = cmbFont->itemData(Index, FontFileRole);
    FGenerationFont.FontFile = File.isValid() ? ToFileName(File.toString()) : std::string();
    FGenerationFont.FaceIndex = 0;
  }
  FHost.LoadUnicodeRanges();
  OptionChanged();
}

void TFontCreationPage::btnFontClick() {
  QFont Chosen = QtFontOf(FGenerationFont);
  const bool Confirmed = FHost.Dialogs().ChooseFont(Chosen);
  TSourceFont Font = FGenerationFont;
  if (Confirmed) {
    // The dialog knows installed families only: the font file stays the source while its
    // family stays chosen, and the fallbacks stay whatever the main face is.
    Font = SourceFontOf(Chosen);
    Font.Fallbacks = FGenerationFont.Fallbacks;
    if (Font.FaceName == FGenerationFont.FaceName) {
      Font.FontFile = FGenerationFont.FontFile;
      Font.FaceIndex = FGenerationFont.FaceIndex;
    }
  }
  // The boxes follow the dialog's choice; one regeneration at the end, not one per box.
  ApplyPlan(SourceFontPlan(Font));
  FHost.SetFontChanged(Confirmed);
  FHost.FormPaint();
}

void TFontCreationPage::btnFallbacksClick() {
  QStringList Faces;
  for (int I = 1; I < cmbFont->count(); ++I)
    if (!cmbFont->itemData(I, FontFileRole).isValid()) Faces << cmbFont->itemText(I);
  std::vector<TFallbackFace> Fallbacks = FGenerationFont.Fallbacks;
  if (!FHost.Dialogs().EditFallbacks(Faces, Fallbacks) || Fallbacks == FGenerationFont.Fallbacks) return;
  FGenerationFont.Fallbacks = std::move(Fallbacks);
  ShowFallbackCount();
  FHost.LoadUnicodeRanges();
  OptionChanged();
}

void TFontCreationPage::ShowFallbackCount() {
  btnFallbacks->setText(tr("Fallbacks (%1)...").arg(FGenerationFont.Fallbacks.size()));
}

void TFontCreationPage::seFontSizeChange() {
  IgnoringFailures([this] {
    FGenerationFont.Size = seFontSize->value();
    OptionChanged();
  });
}

void TFontCreationPage::cbBoldClick() {
  FGenerationFont.Bold = cbBold->isChecked();
  OptionChanged();
}

void TFontCreationPage::cbItalicClick() {
  FGenerationFont.Italic = cbItalic->isChecked();
  OptionChanged();
}

void TFontCreationPage::seOutlineChange() {
  IgnoringFailures([this] {
    OutlineWidth = seOutline->value();
    if (OutlineLeavesColor2(GatherOptions())) SetControls(Color4FallBack());  // R2
    if (OutlineWidth < 0) {
      OutlineWidth = 0;
      seOutline->setValue(0);
    }
    OptionChanged();
  });
}

void TFontCreationPage::cbExtraNarrowClick() {
  FHost.SetFontChanged(true);
  seMinWidth->setEnabled(cbExtraNarrow->isChecked());
  FHost.FormPaint();
  // R3: the 2-colour type needs the cut.
  if (UncutLeavesColor2(GatherOptions())) SetControls(Color4FallBack());
}

void TFontCreationPage::cbRightMarginClick() {
  IgnoringFailures([this] {
    seRightMargin->setEnabled(cbRightMargin->isChecked());
    OptionChanged();
  });
}

void TFontCreationPage::cbTopCutClick() {
  IgnoringFailures([this] {
    seTopCut->setEnabled(cbTopCut->isChecked());
    OptionChanged();
  });
}

void TFontCreationPage::cbBottomCutClick() {
  IgnoringFailures([this] {
    seBottomCut->setEnabled(cbBottomCut->isChecked());
    OptionChanged();
  });
}

void TFontCreationPage::seMinWidthChange() {
  IgnoringFailures([this] { OptionChanged(); });
}

void TFontCreationPage::seRightMarginChange() { seMinWidthChange(); }
void TFontCreationPage::seTopCutChange() { seMinWidthChange(); }
void TFontCreationPage::seBottomCutChange() { seMinWidthChange(); }
void TFontCreationPage::cbBackColor2Click() { seMinWidthChange(); }
void TFontCreationPage::cbSameWidthNumbersClick() { seMinWidthChange(); }
void TFontCreationPage::cbWidth4Click() { seMinWidthChange(); }

void TFontCreationPage::cbDispInvalidUnicodeCharsClick() { OptionChanged(); }

// ---------------------------------------------------------------- saving

void TFontCreationPage::btnSaveFonClick() {
  if (FHost.Table().LastCharIndex > 0) {
    const TGenerationOptions Options = GatherOptions();
    const QString Proposed =
        ToQ(BuildOptionsDescription(Options, FHost.LastRun().FontHeight)) + QStringLiteral(".mtf");
    bool SaveOptions = true;
    TFileRequest Request{QStringLiteral("Save As Mediatek Font..."),
                         QStringLiteral("Mediatek Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Mediatek Font File "
                                        "(*.mtf)|*.mtf|Binary File (*.bin)|*.bin|All Files (*.*)|*.*"),
                         QStringLiteral("mtf")};
    Request.Note = FallbacksNotStored(Options.Font);
    const QString File = FHost.Dialogs().SaveFile(Request, Proposed, &SaveOptions);
    if (!File.isEmpty()) {
      TMtkFont& Font = FHost.CurrentFont();
      // An empty file would replace whatever stood there with nothing usable.
      if (Font.Count() == 0) {
        FHost.Dialogs().ShowMessage(QStringLiteral("The font has no glyphs; nothing was saved."));
      } else {
        TBusyCursor Busy;
        const TByteArray Block = SaveOptions ? BuildOptionsBlock(Options) : TByteArray{};
        MediatekForm().WriteFile(Font, ToFileName(File), {CreatorTag, Block});
        FHost.FontSaved();
      }
    }
  }
  FHost.FormPaint();
}

// ---------------------------------------------------------------- importing options

void TFontCreationPage::btnImportOptionsClick() {
  const QString File = FHost.Dialogs().OpenFile(
      {QStringLiteral("Select Glyphsmithwerk created mediatek font..."),
       QStringLiteral("Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Font File (.mtf)|*.mtf|Binary File (*.bin)|*.bin|"
                      "All Files (*.*)|*.*"),
       QStringLiteral("mtf")});
  if (File.isEmpty()) return;

  std::vector<std::string> Faces;
  Faces.reserve(static_cast<size_t>(cmbFont->count()));
  for (int I = 1; I < cmbFont->count(); ++I)
    if (!cmbFont->itemData(I, FontFileRole).isValid()) Faces.push_back(cmbFont->itemText(I).toStdString());

  TImportedOptions Imported;
  try {
    TBusyCursor Busy;
    Imported = ImportOptions(ToFileName(File), Faces);
  } catch (const EOptionsImportError& Error) {
    // The face, style and size read before the failure stay in the generation font;
    // the controls are left alone and nothing is regenerated.
    FGenerationFont = ImportedFont(Error.Partial, FGenerationFont);
    throw;
  }
  if (Imported.Source == TOptionsSource::None) return;
  ApplyImportedOptions(Imported);
}

void TFontCreationPage::ApplyImportedOptions(const TImportedOptions& Imported) {
  try {
    ApplyPlan(ImportPlan(Imported, FGenerationFont));
    FHost.SetFontChanged(true);
  } catch (...) {
    FHost.FormPaint();
    throw;
  }
  FHost.FormPaint();
}

}  // namespace gsw::ui

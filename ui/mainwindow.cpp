// The behaviour of the window: the repaint cycle, the option handlers and their rules,
// the preset and table commands, saving and importing options.

#include "mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "busycursor.h"
#include "creationrules.h"
#include "facecombobox.h"
#include "fileforms.h"
#include "filenames.h"
#include "fontview.h"
#include "gswerror.h"
#include "messagetext.h"
#include "optionsrecord.h"

namespace gsw::ui {

namespace {

QString ToQ(const std::string& Text) { return QString::fromStdString(Text); }

}  // namespace

// ---------------------------------------------------------------- failures

void TfrmMain::Command(const std::function<void()>& Body) {
  QString Message;
  try {
    Body();
    return;
  } catch (const std::bad_alloc&) {
    Message = QStringLiteral("Not enough memory to finish the command.");
  } catch (const std::exception& Error) {
    Message = QString::fromStdString(Error.what());
  }
  FDialogs->ShowMessage(Message);
  // Where the message stood the window is painted again, and a paint runs the cycle:
  // what the failed command left to generate (a preset read part-way) is generated now.
  // Qt repaints an uncovered window from its backing store without a paint event, so
  // the view asks for one.
  if (FontChanged) FontView->update();
}

void TfrmMain::IgnoringFailures(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const std::exception&) {
    // These handlers drop their failures; the controls keep their new values.
  }
}

// ---------------------------------------------------------------- the Font Tools page

bool TfrmMain::PresetSelected() const { return cmbPresets->currentIndex() >= 0; }

TFontType TfrmMain::FontType() const {
  return cmbFonType->currentIndex() == 1 ? TFontType::Color2 : TFontType::Color4;
}

void TfrmMain::InstallToolsPage(QWidget* Page, std::function<void()> DrawSampleText) {
  auto* Layout = qobject_cast<QVBoxLayout*>(tsTools->layout());
  if (!Layout) {
    Layout = new QVBoxLayout(tsTools);
    Layout->setContentsMargins(0, 0, 0, 0);
  }
  Layout->addWidget(Page);
  FDrawSampleText = std::move(DrawSampleText);
}

void TfrmMain::FontReplaced() {
  Table.LastCharIndex = Font.Count() - 1;
  std::fill(Table.CharToUnicode.begin(), Table.CharToUnicode.end(), uint16_t{0});
  ViewChanged = true;
  DrawFontView();
}

void TfrmMain::ShowToolsPage() { pcMain->setCurrentWidget(tsTools); }

// ---------------------------------------------------------------- start, paint, resize

void TfrmMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FShown = true;
  // After the first paint, so the window stands while the first font is generated.
  QTimer::singleShot(0, this, [this] { Command([this] { FormShow(); }); });
}

void TfrmMain::FormShow() {
  for (const QString& File : StartupTableFiles) {
    if (QFileInfo(File).isFile()) {
      LoadConversionTable(File);
      return;
    }
  }
}

void TfrmMain::FormPaint() {
  if (!FPaintEnabled || Table.LastCharIndex <= 0 || !PresetSelected()) return;
  GenerateFont();
  DrawFontView();
}

void TfrmMain::FormResize() {
  const int Width = FontView->width();
  // A pending relayout stays pending; only a width change adds one.
  ViewChanged = ViewChanged || Width != LastFormWidth;
  LastFormWidth = Width;
  FormPaint();
  if (pcMain->currentWidget() == tsTools && FDrawSampleText) FDrawSampleText();
}

void TfrmMain::pcMainChange() {
  if (pcMain->currentWidget() == tsCreation) {
    if (PresetSelected()) cmbPresetsChange();
  } else if (FDrawSampleText) {
    FDrawSampleText();
  }
}

void TfrmMain::DrawFontView() {
  if (ViewChanged) {
    const QScreen* Screen = FontView->screen() ? FontView->screen() : QGuiApplication::primaryScreen();
    const int ScreenHeight = Screen ? Screen->geometry().height() : 1080;
    FontView->LayOut(Font, Table.LastCharIndex, FontType(), FontView->width(), ScreenHeight);
    ViewChanged = false;
  }
  FontView->update();
}

int TfrmMain::CharIndexAt(int X, int Y) const {
  const int ViewTop = pcMain->mapTo(this, QPoint(0, 0)).y() + pcMain->height();
  const int ViewLeft = FontView->mapTo(this, QPoint(0, 0)).x();
  return FontView->CharIndexAt(X - ViewLeft, Y - ViewTop);
}

void TfrmMain::FormMouseMove(int X, int Y) {
  const int I = CharIndexAt(X, Y);
  if (I < 0) {
    StatusPanel1->clear();
    return;
  }
  const int U = Table.CharToUnicode[static_cast<size_t>(I)];
  const TCharRect& R = FontView->CharRect(I);
  StatusPanel1->setText(QString::asprintf("Character = %d (0x%.4X), Unicode = %d (0x%.4X), Width = %d", I, I, U,
                                          U, R.Right - R.Left - 2));
}

// ---------------------------------------------------------------- generation

TGenerationOptions TfrmMain::GatherOptions() const {
  TGenerationOptions O;
  O.FaceName = GenerationFont.FaceName;
  O.Size = GenerationFont.Size;
  O.Bold = GenerationFont.Bold;
  O.Italic = GenerationFont.Italic;
  O.Underline = GenerationFont.Underline;
  O.StrikeOut = GenerationFont.StrikeOut;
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

void TfrmMain::MarkFontChanged() {
  FontChanged = true;
  FGenerationFailed = false;
}

void TfrmMain::GenerateFont() {
  const TGenerationOptions Options = GatherOptions();
  // A failed run is tried again only after an input changed.
  if (!FontChanged || FGenerationFailed) return;

  ++GenerationRuns;
  TBusyCursor Busy;
  pbFontCreate->setRange(0, std::max(Table.LastCharIndex, 0));
  pbFontCreate->setValue(0);
  pbFontCreate->show();
  pbFontCreate->repaint();

  // The bar is repainted a few times a second at most: a repaint per glyph would cost
  // more than drawing the glyph.
  QElapsedTimer Clock;
  Clock.start();
  qint64 LastShown = 0;
  const TProgressCallback Progress = [&](int Position, int) {
    if (Clock.elapsed() - LastShown < 50) return;
    LastShown = Clock.elapsed();
    pbFontCreate->setValue(Position);
    pbFontCreate->repaint();
  };

  try {
    FGenerator->GenerateFont(Font, Options, Table, Progress);
  } catch (...) {
    FontHeight = FGenerator->FontHeight;
    MaxCharWidth = FGenerator->MaxCharWidth;
    WidestCharIndex = FGenerator->WidestCharIndex;
    DigitWidth = FGenerator->DigitWidth;
    FGenerationFailed = true;
    EndRun();
    throw;
  }
  FontHeight = FGenerator->FontHeight;
  MaxCharWidth = FGenerator->MaxCharWidth;
  WidestCharIndex = FGenerator->WidestCharIndex;
  DigitWidth = FGenerator->DigitWidth;
  FPaintEnabled = false;
  StatusPanel0->setText(ToQ(FGenerator->StatusText()));
  FPaintEnabled = true;
  FontChanged = false;
  ViewChanged = true;
  EndRun();
}

void TfrmMain::EndRun() {
  // Rule R4: a glyph wider than the fixed width falls back to the 4-colour type; the font
  // keeps the 2-colour glyphs until the next change.
  if (FallsBackToColor4(GatherOptions(), MaxCharWidth)) SelectColor4();
  pbFontCreate->hide();
}

void TfrmMain::LoadUnicodeRanges() { FGenerator->LoadUnicodeRanges(GatherOptions()); }

void TfrmMain::SelectColor4() {
  cmbFonType->setCurrentIndex(0);
  SetWidthSteps(1);
}

void TfrmMain::SetWidthSteps(int Step) {
  seMinWidth->setSingleStep(Step);
  seSpaceWidth->setSingleStep(Step);
}

void TfrmMain::SyncStyleBoxes() {
  cbBold->setChecked(GenerationFont.Bold);
  cbItalic->setChecked(GenerationFont.Italic);
}

void TfrmMain::SelectFace(const QString& Face) {
  cmbFont->setCurrentIndex(cmbFont->IndexOfFace(Face));
  cmbFont->update();
}

QFont TfrmMain::QtFontOf(const TGenerationFont& F) const {
  QFont Result;
  Result.setFamilies({ToQ(F.FaceName)});
  Result.setPointSize(std::max(F.Size, 1));
  Result.setBold(F.Bold);
  Result.setItalic(F.Italic);
  Result.setUnderline(F.Underline);
  Result.setStrikeOut(F.StrikeOut);
  return Result;
}

// ---------------------------------------------------------------- tables and presets

void TfrmMain::FillPresets() {
  cmbPresets->clear();
  for (const std::string& Description : Table.PresetDescriptions) cmbPresets->addItem(ToQ(Description));
}

void TfrmMain::LoadConversionTable(const QString& FileName) {
  {
    TBusyCursor Busy;
    try {
      gsw::LoadConversionTable(Table, ToFileName(FileName));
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

void TfrmMain::cmbPresetsChange() {
  const int Index = cmbPresets->currentIndex();
  if (Index < 0 || Index >= Table.PresetSections.Count()) return;
  try {
    gsw::LoadPreset(Table, Table.PresetSections[Index]);
  } catch (const EGswError& Error) {
    MarkFontChanged();
    ViewChanged = true;
    throw EGswError(NamingFile(ToQ(Error.what()), FromFileName(Table.TableFileName)).toStdString());
  } catch (...) {
    MarkFontChanged();
    ViewChanged = true;
    throw;
  }
  MarkFontChanged();
  ViewChanged = true;
  GenerateFont();
  DrawFontView();
}

void TfrmMain::btnOpenTableClick() {
  const QString File = FDialogs->OpenFile({QStringLiteral("Select Unicode Conversion Table..."),
                                           QStringLiteral("INI Files (*.ini)|*.ini|All Files (*.*)|*.*"),
                                           QStringLiteral("ini")});
  if (!File.isEmpty()) LoadConversionTable(File);
  FormPaint();
}

// ---------------------------------------------------------------- option handlers

void TfrmMain::cmbFonTypeChange() {
  if (cmbFonType->currentIndex() == 1) {
    // Rule R1 of the shared creation rules; the regenerations that the outline and the
    // cut raise give the widest glyph the common width is taken from.
    const TGenerationOptions Shape = Color2Shape(GatherOptions());
    seOutline->setValue(Shape.Outline);
    cbExtraNarrow->setChecked(Shape.ExtraNarrow);
    // A regeneration raised above can have switched back under R4.
    cmbFonType->setCurrentIndex(1);
    seMinWidth->setValue(Color2CommonWidth(MaxCharWidth));
    seMinWidth->setSingleStep(WidthStep(TFontType::Color2));
    seSpaceWidth->setValue(Color2SpaceWidth(seSpaceWidth->value()));
    seSpaceWidth->setSingleStep(WidthStep(TFontType::Color2));
  } else {
    SetWidthSteps(WidthStep(TFontType::Color4));
  }
  MarkFontChanged();
  FormPaint();
}

void TfrmMain::cmbFontChange() {
  const int Index = cmbFont->currentIndex();
  cmbFont->update();
  if (Index >= 0) GenerationFont.FaceName = cmbFont->itemText(Index).toStdString();
  LoadUnicodeRanges();
  MarkFontChanged();
  FormPaint();
}

void TfrmMain::btnFontClick() {
  QFont Chosen = QtFontOf(GenerationFont);
  const bool Confirmed = FDialogs->ChooseFont(Chosen);
  if (Confirmed) {
    GenerationFont.FaceName = Chosen.family().toStdString();
    const double Points = Chosen.pointSizeF() > 0 ? Chosen.pointSizeF() : Chosen.pixelSize() * 72.0 / 96.0;
    GenerationFont.Size = std::max(1, static_cast<int>(Points + 0.5));
    GenerationFont.Bold = Chosen.bold();
    GenerationFont.Italic = Chosen.italic();
    GenerationFont.Underline = Chosen.underline();
    GenerationFont.StrikeOut = Chosen.strikeOut();
  }
  // The boxes follow the dialog's choice; one regeneration at the end, not one per box.
  FPaintEnabled = false;
  try {
    SelectFace(ToQ(GenerationFont.FaceName));
    seFontSize->setValue(GenerationFont.Size);
    // The box limits the size (150 shows as 100); the generation font takes what it shows.
    GenerationFont.Size = seFontSize->value();
    SyncStyleBoxes();
    LoadUnicodeRanges();
  } catch (...) {
    FPaintEnabled = true;
    throw;
  }
  FPaintEnabled = true;
  if (Confirmed)
    MarkFontChanged();
  else
    FontChanged = false;
  FormPaint();
}

void TfrmMain::seFontSizeChange() {
  IgnoringFailures([this] {
    GenerationFont.Size = seFontSize->value();
    MarkFontChanged();
    FormPaint();
  });
}

void TfrmMain::cbBoldClick() {
  GenerationFont.Bold = cbBold->isChecked();
  MarkFontChanged();
  FormPaint();
}

void TfrmMain::cbItalicClick() {
  GenerationFont.Italic = cbItalic->isChecked();
  MarkFontChanged();
  FormPaint();
}

void TfrmMain::seOutlineChange() {
  IgnoringFailures([this] {
    OutlineWidth = seOutline->value();
    if (OutlineWidth > 0 && cmbFonType->currentIndex() == 1) SelectColor4();  // R2
    if (OutlineWidth < 0) {
      OutlineWidth = 0;
      seOutline->setValue(0);
    }
    MarkFontChanged();
    FormPaint();
  });
}

void TfrmMain::cbExtraNarrowClick() {
  MarkFontChanged();
  seMinWidth->setEnabled(cbExtraNarrow->isChecked());
  FormPaint();
  // R3: the 2-colour type needs the cut.
  if (cmbFonType->currentIndex() == 1 && !cbExtraNarrow->isChecked()) SelectColor4();
}

void TfrmMain::cbRightMarginClick() {
  IgnoringFailures([this] {
    seRightMargin->setEnabled(cbRightMargin->isChecked());
    MarkFontChanged();
    FormPaint();
  });
}

void TfrmMain::cbTopCutClick() {
  IgnoringFailures([this] {
    seTopCut->setEnabled(cbTopCut->isChecked());
    MarkFontChanged();
    FormPaint();
  });
}

void TfrmMain::cbBottomCutClick() {
  IgnoringFailures([this] {
    seBottomCut->setEnabled(cbBottomCut->isChecked());
    MarkFontChanged();
    FormPaint();
  });
}

void TfrmMain::seMinWidthChange() {
  IgnoringFailures([this] {
    MarkFontChanged();
    FormPaint();
  });
}

void TfrmMain::seRightMarginChange() { seMinWidthChange(); }
void TfrmMain::seTopCutChange() { seMinWidthChange(); }
void TfrmMain::seBottomCutChange() { seMinWidthChange(); }
void TfrmMain::cbBackColor2Click() { seMinWidthChange(); }
void TfrmMain::cbSameWidthNumbersClick() { seMinWidthChange(); }
void TfrmMain::cbWidth4Click() { seMinWidthChange(); }

void TfrmMain::cbDispInvalidUnicodeCharsClick() {
  MarkFontChanged();
  FormPaint();
}

// ---------------------------------------------------------------- saving

void TfrmMain::btnSaveFonClick() {
  if (Table.LastCharIndex > 0) {
    const TGenerationOptions Options = GatherOptions();
    const QString Proposed = ToQ(BuildOptionsDescription(Options, FontHeight)) + QStringLiteral(".mtf");
    bool SaveOptions = true;
    const QString File = FDialogs->SaveFile(
        {QStringLiteral("Save As Mediatek Font..."),
         QStringLiteral("Mediatek Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Mediatek Font File (*.mtf)|*.mtf|"
                        "Binary File (*.bin)|*.bin|All Files (*.*)|*.*"),
         QStringLiteral("mtf")},
        Proposed, &SaveOptions);
    if (!File.isEmpty()) {
      // An empty file would replace whatever stood there with nothing usable.
      if (Font.Count() == 0) {
        FDialogs->ShowMessage(QStringLiteral("The font has no glyphs; nothing was saved."));
      } else {
        TBusyCursor Busy;
        const TByteArray Block = SaveOptions ? BuildOptionsBlock(Options) : TByteArray{};
        MediatekForm().WriteFile(Font, ToFileName(File), {CreatorTag, Block});
      }
    }
  }
  FormPaint();
}

// ---------------------------------------------------------------- importing options

void TfrmMain::btnImportOptionsClick() {
  const QString File = FDialogs->OpenFile(
      {QStringLiteral("Select Glyphsmithwerk created mediatek font..."),
       QStringLiteral("Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Font File (.mtf)|*.mtf|Binary File (*.bin)|*.bin|"
                      "All Files (*.*)|*.*"),
       QStringLiteral("mtf")});
  if (File.isEmpty()) return;

  std::vector<std::string> Faces;
  Faces.reserve(static_cast<size_t>(cmbFont->count()));
  for (int I = 0; I < cmbFont->count(); ++I) Faces.push_back(cmbFont->itemText(I).toStdString());

  TImportedOptions Imported;
  try {
    TBusyCursor Busy;
    Imported = ImportOptions(ToFileName(File), Faces);
  } catch (const EOptionsImportError& Error) {
    // The face, style and size read before the failure stay in the generation font;
    // the controls are left alone and nothing is regenerated.
    const TImportedOptions& P = Error.Partial;
    if (P.HasFace) GenerationFont.FaceName = P.Face;
    if (P.HasSize) GenerationFont.Size = P.Size;
    GenerationFont.Bold = P.Bold;
    GenerationFont.Italic = P.Italic;
    GenerationFont.Underline = P.Underline;
    GenerationFont.StrikeOut = P.StrikeOut;
    throw;
  }
  if (Imported.Source == TOptionsSource::None) return;
  ApplyImportedOptions(Imported);
}

void TfrmMain::ApplyImportedOptions(const TImportedOptions& Imported) {
  FPaintEnabled = false;
  try {
    if (Imported.HasFace) GenerationFont.FaceName = Imported.Face;
    if (Imported.HasSize) GenerationFont.Size = Imported.Size;
    GenerationFont.Bold = Imported.Bold;
    GenerationFont.Italic = Imported.Italic;
    GenerationFont.Underline = Imported.Underline;
    GenerationFont.StrikeOut = Imported.StrikeOut;
    if (Imported.HasBlockFlags) {
      // A block holds the four spin values also for the options that are off.
      seMinWidth->setValue(Imported.BlockMinWidth);
      seRightMargin->setValue(Imported.BlockRightMargin);
      seTopCut->setValue(Imported.BlockTopCut);
      seBottomCut->setValue(Imported.BlockBottomCut);
      cbBackColor2->setChecked(Imported.BackColor2);
      cbDispInvalidUnicodeChars->setChecked(Imported.DispInvalidUnicodeChars);
    }

    SelectFace(ToQ(GenerationFont.FaceName));
    seFontSize->setValue(GenerationFont.Size);
    // A size of 0 shows as 1: render what the box shows.
    GenerationFont.Size = seFontSize->value();
    seSpaceWidth->setValue(Imported.SpaceWidth);
    seOutline->setValue(Imported.Outline);
    cbExtraNarrow->setChecked(Imported.MinWidth >= 0);
    if (cbExtraNarrow->isChecked()) seMinWidth->setValue(Imported.MinWidth);
    cbSameWidthNumbers->setChecked(Imported.SameWidth);
    cbRightMargin->setChecked(Imported.RightMargin >= 0);
    if (cbRightMargin->isChecked()) seRightMargin->setValue(Imported.RightMargin);
    cbTopCut->setChecked(Imported.TopCut >= 0);
    if (cbTopCut->isChecked()) seTopCut->setValue(Imported.TopCut);
    cbBottomCut->setChecked(Imported.BottomCut >= 0);
    if (cbBottomCut->isChecked()) seBottomCut->setValue(Imported.BottomCut);
    cbWidth4->setChecked(Imported.Width4);
    SelectColor4();  // R5
    LoadUnicodeRanges();
    SyncStyleBoxes();
    MarkFontChanged();
  } catch (...) {
    FPaintEnabled = true;
    FormPaint();
    throw;
  }
  FPaintEnabled = true;
  FormPaint();
}

}  // namespace gsw::ui

#pragma once
// The "Font Tools" page: opens, saves, imports and exports the window's current font in
// every file form, and previews a line of sample text drawn with its glyphs.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "fileforms.h"
#include "fonttoolshost.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace gsw::ui {

class TFontToolsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TFontToolsPage(IFontToolsHost& Host, QWidget* Parent = nullptr);

  // Redraws the preview of edSampleText's text when the window allows it (paint enabled,
  // more than one glyph, a preset selected, an image of at least 1 x 1) and always
  // updates the size label. The page also redraws by itself when the image is resized
  // while it is showing.
  void DrawSampleText();
  void DrawSampleText(const QString& Text);

  // Opens a file dropped on the window as the matching open command would, in the form
  // its extension selects (fileforms.h), on the Font Tools page; any other file gets a
  // message.
  void OpenDroppedFile(const QString& FileName);
  // Makes Target accept dropped files and hands them to OpenDroppedFile.
  void InstallDropTarget(QWidget* Target);

  // The commands of the buttons, in their order.
  void btnOpenMTFClick();
  void btnSaveMTFClick();
  void btnOpenBMPClick();
  void btnSaveBMPClick();
  void btnExportSeparateBMPClick();
  void btnOpenTXTClick();
  void btnSaveTXTClick();
  void btnOpenBDFClick();
  void btnSaveBDFClick();
  // Writes the sheet of every glyph (fontpicture.h) as a PNG picture.
  void btnExportPictureClick();

  // The picture shown by imgSampleText (null before the first drawing).
  const QImage& SamplePicture() const { return Picture; }

  QGroupBox* gbImportExport = nullptr;
  QToolButton* btnOpenMTF = nullptr;
  QToolButton* btnSaveMTF = nullptr;
  QToolButton* btnOpenBMP = nullptr;
  QToolButton* btnSaveBMP = nullptr;
  QToolButton* btnExportSeparateBMP = nullptr;
  QToolButton* btnOpenTXT = nullptr;
  QToolButton* btnSaveTXT = nullptr;
  QToolButton* btnOpenBDF = nullptr;
  QToolButton* btnSaveBDF = nullptr;
  QToolButton* btnExportPicture = nullptr;
  QLineEdit* edSampleText = nullptr;
  QLabel* lblSampleTextWinInfo = nullptr;
  QWidget* imgSampleText = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void CreateControls();
  void PlaceControls();
  void ConnectControls();

  // Opens FileName in Form, or saves the font in Form to the file the dialog asks for.
  void OpenWith(const TFontFileForm& Form, const QString& FileName);
  void SaveWith(const TFontFileForm& Form, const TFileRequest& Request, const TWriteExtras& Extras);
  // Runs Operation on the font with the busy cursor, then shows its error naming the
  // file. True when the operation ended normally.
  bool RunOperation(const QString& FileName, const std::function<void(TMtkFont&)>& Operation);
  // Opens FileName through Operation and brings the window up to date in every case,
  // so the view always matches what the font holds afterwards.
  void RunOpen(const QString& FileName, const std::function<void(TMtkFont&)>& Operation);
  // Runs Operation with its error, naming the file, gathered in Messages.
  bool CollectMessages(const QString& FileName, const std::function<void(TMtkFont&)>& Operation,
                       QStringList& Messages);
  // False, after telling the user, when the font has nothing to save.
  bool CheckHasGlyphs();

  IFontToolsHost& Host;
  QImage Picture;
  QWidget* DropTarget = nullptr;
};

}  // namespace gsw::ui

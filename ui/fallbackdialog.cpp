/*
 * Edits a copy of the fallback list in a dialog that changes nothing outside itself. Each action
 * (adding a face or a file, removing, moving up or down) changes the FFallbacks vector first and
 * then calls ShowList. ShowList rebuilds the list widget from the vector, so row numbers always
 * match vector indices, and then selects a row and updates which buttons are enabled. A font file
 * is read when it is chosen, to take its family name, and a file that fails is reported through
 * IDialogs and not added.
 */
#include "fallbackdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "dialogs.h"
#include "filenames.h"
#include "gswerror.h"
#include "messagetext.h"
#include "rasteriser.h"

namespace gsw::ui {

namespace {

// Gives each control an object name so that it can be found by that name, as the header promises.
template <class T>
T* Named(QWidget* Parent, const char* Name) {
  auto* Widget = new T(Parent);
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

}  // namespace

// The title is also the key under which the chosen file is remembered, so every caller of this
// request shares one remembered file.
TFileRequest FontFileRequest() {
  return {QStringLiteral("Select Font File..."),
          QStringLiteral("Font Files (*.ttf;*.otf;*.ttc;*.pcf;*.pcf.gz;*.bdf;*.fon;*.fnt)|"
                         "*.ttf;*.otf;*.ttc;*.pcf;*.pcf.gz;*.bdf;*.fon;*.fnt|All Files (*.*)|*.*"),
          QStringLiteral("ttf")};
}

// Returns the installed face's name alone when there is no file; for a file, "Family (file)", or
// just the file when no family was read.
QString TFallbackDialog::EntryText(const TFallbackFace& Face) {
  const QString Name = QString::fromStdString(Face.FaceName);
  if (Face.FontFile.empty()) return Name;
  const QString File = FromFileName(Face.FontFile);
  return Name.isEmpty() ? File : QStringLiteral("%1 (%2)").arg(Name, File);
}

TFallbackDialog::TFallbackDialog(const QStringList& Faces, const std::vector<TFallbackFace>& Fallbacks,
                                 IDialogs& Dialogs, QWidget* Parent)
    : QDialog(Parent), FDialogs(Dialogs), FFallbacks(Fallbacks) {
  setObjectName(QStringLiteral("FallbackDialog"));
  setWindowTitle(tr("Fallback Faces"));
  auto* Label = new QLabel(tr("Faces tried in turn for a character the main face lacks:"), this);
  lstFallbacks = Named<QListWidget>(this, "lstFallbacks");
  cmbFallbackFace = Named<QComboBox>(this, "cmbFallbackFace");
  cmbFallbackFace->addItems(Faces);
  btnAddFace = Named<QPushButton>(this, "btnAddFace");
  btnAddFace->setText(tr("Add face"));
  btnAddFile = Named<QPushButton>(this, "btnAddFile");
  btnAddFile->setText(tr("Add font file..."));
  btnRemove = Named<QPushButton>(this, "btnRemove");
  btnRemove->setText(tr("Remove"));
  btnUp = Named<QPushButton>(this, "btnUp");
  btnUp->setText(tr("Move up"));
  btnDown = Named<QPushButton>(this, "btnDown");
  btnDown->setText(tr("Move down"));
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName(QStringLiteral("Buttons"));
  // Enter in the face list adds the face rather than closing the dialog.
  for (QPushButton* B : {btnAddFace, btnAddFile, btnRemove, btnUp, btnDown}) B->setAutoDefault(false);

  // The list spans rows 1 to 4, and only row 4 stretches, so the move and remove buttons stay
  // together at the top beside it.
  auto* Layout = new QGridLayout(this);
  Layout->addWidget(Label, 0, 0, 1, 3);
  Layout->addWidget(lstFallbacks, 1, 0, 4, 2);
  Layout->addWidget(btnUp, 1, 2);
  Layout->addWidget(btnDown, 2, 2);
  Layout->addWidget(btnRemove, 3, 2);
  Layout->setRowStretch(4, 1);
  Layout->addWidget(cmbFallbackFace, 5, 0);
  Layout->addWidget(btnAddFace, 5, 1);
  Layout->addWidget(btnAddFile, 5, 2);
  Layout->addWidget(Buttons, 6, 0, 1, 3);
  Layout->setColumnStretch(0, 1);

  connect(btnAddFace, &QPushButton::clicked, this, [this] { AddFace(); });
  connect(btnAddFile, &QPushButton::clicked, this, [this] { AddFile(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { Remove(); });
  connect(btnUp, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(btnDown, &QPushButton::clicked, this, [this] { Move(1); });
  connect(lstFallbacks, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Selects the first entry, or no row when the list is empty, so the buttons start in the right
  // state.
  ShowList(FFallbacks.empty() ? -1 : 0);
  resize(520, 300);
}

void TFallbackDialog::Add(const TFallbackFace& Face) {
  // A face listed twice would never draw anything the first time did not.
  const auto Found = std::find(FFallbacks.begin(), FFallbacks.end(), Face);
  // When a duplicate is added, its existing entry is selected instead of being added again.
  if (Found != FFallbacks.end()) return ShowList(static_cast<int>(Found - FFallbacks.begin()));
  FFallbacks.push_back(Face);
  ShowList(static_cast<int>(FFallbacks.size()) - 1);
}

void TFallbackDialog::AddFace() {
  // When the face list is empty, the current index is -1 and nothing is added. An installed face
  // has no file and face index 0.
  if (cmbFallbackFace->currentIndex() >= 0) Add({cmbFallbackFace->currentText().toStdString(), {}, 0});
}

void TFallbackDialog::AddFile() {
  const QString File = FDialogs.OpenFile(FontFileRequest());
  if (File.isEmpty()) return;
  // The face index stays 0, and FontFileFamily may change it along with the family it returns.
  TFallbackFace Face{{}, ToFileName(File), 0};
  try {
    // Refused here rather than at the next regeneration, where it would stop every run.
    Face.FaceName = FontFileFamily(Face.FontFile, Face.FaceIndex);
  } catch (const EGswError& Error) {
    // The error is reported against the file the user chose, and the list stays as it was.
    FDialogs.ShowMessage(ErrorMessage(Error, File));
    return;
  }
  Add(Face);
}

void TFallbackDialog::Remove() {
  const int Row = lstFallbacks->currentRow();
  // The check against the vector size guards against a row that does not match the vector.
  if (Row < 0 || Row >= static_cast<int>(FFallbacks.size())) return;
  FFallbacks.erase(FFallbacks.begin() + Row);
  // Selects the entry that moved into the removed row, or the new last one. For example, removing
  // row 2 of 3 selects row min(2, 1) = 1. Emptying the list gives -1, which means no selection.
  ShowList(std::min(Row, static_cast<int>(FFallbacks.size()) - 1));
}

void TFallbackDialog::Move(int By) {
  const int Row = lstFallbacks->currentRow();
  const int To = Row + By;
  // Moving up from row 0 (To = -1) or down from the last row is refused, as is moving when no row
  // is selected.
  if (Row < 0 || To < 0 || To >= static_cast<int>(FFallbacks.size())) return;
  std::swap(FFallbacks[static_cast<size_t>(Row)], FFallbacks[static_cast<size_t>(To)]);
  // The selection follows the moved entry, so repeated clicks keep moving the same face.
  ShowList(To);
}

void TFallbackDialog::ShowList(int Current) {
  lstFallbacks->clear();
  for (const TFallbackFace& Face : FFallbacks) lstFallbacks->addItem(EntryText(Face));
  lstFallbacks->setCurrentRow(Current);
  EnableButtons();
}

void TFallbackDialog::EnableButtons() {
  const int Row = lstFallbacks->currentRow();
  // With an empty list, Last is -1 and Row is -1, so Remove, Up and Down are all disabled.
  const int Last = static_cast<int>(FFallbacks.size()) - 1;
  btnRemove->setEnabled(Row >= 0);
  btnUp->setEnabled(Row > 0);
  btnDown->setEnabled(Row >= 0 && Row < Last);
  // Adding a face needs at least one installed face in the combo box.
  btnAddFace->setEnabled(cmbFallbackFace->count() > 0);
}

}  // namespace gsw::ui

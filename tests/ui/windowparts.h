#pragma once
// The parts of the main window that tests look at, found by the names the window gives
// them.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>

#include "dialogs.h"
#include "fontcreationpage.h"
#include "fontview.h"
#include "mainwindow.h"

namespace gsw::ui::test {

template <class T>
T* Part(const TfrmMain& Window, const char* Name) {
  T* Found = Window.findChild<T*>(QLatin1String(Name));
  Q_ASSERT(Found);
  return Found;
}

// Dialogs for a run where none is expected: every message is kept, so a test can insist
// there was none; the fallback list editor answers with Fallbacks.
class TNoDialogs : public IDialogs {
 public:
  QStringList Messages;
  QString OpenFile(const TFileRequest&) override { return {}; }
  QString SaveFile(const TFileRequest&, const QString&, bool*) override { return {}; }
  bool ChooseFont(QFont&) override { return false; }
  QString ChooseFolder(const QString&) override { return {}; }
  void ShowMessage(const QString& Text) override { Messages << Text; }
  void ShowInformation(const QString& Text) override { Messages << Text; }

  std::vector<TFallbackFace> Fallbacks;
  bool EditFallbacks(const QStringList&, std::vector<TFallbackFace>& List) override {
    List = Fallbacks;
    return true;
  }
};

inline TFontCreationPage* CreationPage(const TfrmMain& W) { return Part<TFontCreationPage>(W, "tsCreation"); }
inline QTabWidget* Tabs(const TfrmMain& W) { return Part<QTabWidget>(W, "pcMain"); }
inline QWidget* ToolsTab(const TfrmMain& W) { return Part<QWidget>(W, "tsTools"); }
inline QSplitter* Splitter(const TfrmMain& W) { return Part<QSplitter>(W, "Splitter"); }
inline TFontView* View(const TfrmMain& W) { return Part<TFontView>(W, "FontView"); }
inline QLabel* StatusPanel(const TfrmMain& W, int Panel) {
  return Part<QLabel>(W, Panel == 0 ? "StatusPanel0" : Panel == 1 ? "StatusPanel1" : "StatusPanel2");
}

// Moves the pointer over the font view at window point At, as the mouse does, and returns
// what the status bar then tells of the glyph under it.
inline QString PointAt(const TfrmMain& W, QPoint At) {
  TFontView* V = View(W);
  const QPoint Local = V->mapFrom(&W, At);
  QMouseEvent Move(QEvent::MouseMove, QPointF(Local), QPointF(V->mapToGlobal(Local)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(V, &Move);
  return StatusPanel(W, 1)->text();
}

// The glyph the status bar names after the pointer moved to window point At; -1 for none.
inline int GlyphAt(const TfrmMain& W, QPoint At) {
  const QString Text = PointAt(W, At);
  return Text.isEmpty() ? -1 : Text.section(QLatin1Char(' '), 2, 2).toInt();
}

// The window point inside the frame of glyph Index, one pixel in from its top-left corner.
inline QPoint InsideGlyph(const TfrmMain& W, int Index) {
  const TFontView* V = View(W);
  return V->mapTo(&W, V->WidgetPointInside(Index));
}

}  // namespace gsw::ui::test

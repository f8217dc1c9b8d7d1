/*
 * Shares plain pointers between the code that builds the pages and the handlers that use them.
 * BuildPageControl makes the tab widget and its pages, then runs the four page builders, each of
 * which needs its page pointer set. BuildPageControlToFit may delete that whole tree and build it
 * again at a larger scale, so copies of these pointers and signal connections should be made only
 * after it returns.
 */
#pragma once
// The controls of the main window, by the names the handlers use. The page
// builders create them; the window owns them through Qt's parent chain.

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace snaplark {

class TDirectoryTree;
class TMultiBaseEdit;

// Everything is null until the builders run, and the struct deletes nothing itself. Deleting
// PageControl1 leaves the other pointers dangling until the next build overwrites them.
struct TVireoControls {
  QTabWidget* PageControl1 = nullptr;
  QWidget* ProcessPage = nullptr;
  QWidget* SettingsPage = nullptr;
  QWidget* CapturePage = nullptr;
  QWidget* AboutPage = nullptr;

  // Windows Control
  QLabel* Panel1 = nullptr;
  QFrame* Panel4 = nullptr;
  // A strip 4 wide that the layout keeps at the left edge of Panel4.
  QFrame* Panel7 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label8 = nullptr;
  // The four fields hold top, left, width and height in that order, with top before left.
  // Timer2Timer writes them and Button3Click reads them in the same order.
  TMultiBaseEdit* LabeledEdit1 = nullptr;
  QLabel* Label9 = nullptr;
  TMultiBaseEdit* LabeledEdit2 = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label10 = nullptr;
  TMultiBaseEdit* LabeledEdit3 = nullptr;
  QLabel* Label11 = nullptr;
  TMultiBaseEdit* LabeledEdit4 = nullptr;
  QPushButton* Button2 = nullptr;
  // Filled by RefreshWindowList; each item carries its window and its place as item data.
  QListWidget* ProcessList = nullptr;

  // Save Settings
  QFrame* Panel3 = nullptr;
  QFrame* Panel5 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel9 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* AutoSave = nullptr;
  QLabel* Label15 = nullptr;
  QCheckBox* Information = nullptr;
  QLabel* Label16 = nullptr;
  QCheckBox* Multiple = nullptr;
  QLabel* Label6 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* FileFormat = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* PrefixEdit = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* DirectoryName = nullptr;
  TDirectoryTree* DirectoryTree1 = nullptr;

  // Capture Control
  QFrame* Panel8 = nullptr;
  QGroupBox* GroupBox5 = nullptr;
  QPushButton* CaptureCurrentButton = nullptr;
  QPushButton* DesktopButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* GrabWindowButton = nullptr;
  QLabel* Label5 = nullptr;
  QPushButton* GrabRegionButton = nullptr;
  QLabel* Label17 = nullptr;
  QPushButton* GrabObject = nullptr;
  QLabel* Label18 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label7 = nullptr;
  // The timer delay in seconds, 5 at the start.
  TMultiBaseEdit* LabeledEdit5 = nullptr;
  QLabel* Label4 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  // Owned by ScrollBox1, which takes it over in setWidget.
  QLabel* PreviewImage = nullptr;

  // About
  QLabel* Image1 = nullptr;
  QLabel* StaticText2 = nullptr;
  // Built without text or place.
  QLabel* StaticText5 = nullptr;
};

// Page builders: each fills its page with its controls at their places and
// with their initial values.
void BuildPageControl(TVireoControls& c, QWidget* form);
// This and the next three builders use their page pointer as a parent without checking it, so
// BuildPageControl has to set it first.
void BuildProcessPage(TVireoControls& c);
void BuildSettingsPage(TVireoControls& c);
void BuildCapturePage(TVireoControls& c);
void BuildAboutPage(TVireoControls& c);

}  // namespace snaplark

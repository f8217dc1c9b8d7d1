// The Save Settings and Capture Control pages in the window, on the desktop
// double: format box, enabling rules, the save dialog and its folder, the
// hot-key decision.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "../app/FormFixture.h"
#include "../app/ModalCloser.h"
#include "app/DirectoryTree.h"
#include "capture/sequence/CaptureTexts.h"
#include "controls/widgets/TMultiBaseEdit.h"

namespace snaplark {
namespace {

using testing::ModalCloser;

// Answers the save dialog when it opens: records its filter and folder, then
// accepts `answer`, or cancels when the answer is empty.
class SaveDialogAnswer {
 public:
  // The timer polls because the click that opens the dialog does not return until the dialog is
  // closed; the answer has to come from inside the dialog's own event loop. An object of this
  // class must therefore exist before the click.
  explicit SaveDialogAnswer(QString answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // A modal window of another kind, such as a message box, gives null here and is left alone.
      // A dialog not yet visible is tried again on the next tick.
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      // Counts ticks that found an open dialog. One that refused the answer and stayed open would
      // be counted again 10 ms later, so a count of 1 also says that the first answer closed it.
      ++shown;
      // Recorded before the answer is given, since setDirectory() below would change the folder
      // the dialog opened in.
      filters = dialog->nameFilters();
      folder = dialog->directory().absolutePath();
      name = dialog->objectName();
      if (answer_.isEmpty()) {
        dialog->reject();
      } else {
        // As a user would: go to the folder, type the name, press Save.
        const QFileInfo chosen(answer_);
        dialog->setDirectory(chosen.absolutePath());
        // This is the name edit of Qt's own dialog, found by its object name; a native dialog
        // would have no such child.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(chosen.fileName());
        // QFileDialog::accept() is protected but QDialog::accept() is public and virtual, so the
        // call through the base class still reaches the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own checks run
      }
    });
    timer_.start(10);
  }
  int shown = 0;
  QStringList filters;
  QString folder;
  QString name;

 private:
  QString answer_;
  QTimer timer_;
};

class FormPages : public FormFixture {
 protected:
  // The events are processed so that pending layout and paint work is done before a test reads
  // sizes or clicks on the page.
  void ShowPage(QWidget* page) {
    form->PageControl1->setCurrentWidget(page);
    QApplication::processEvents();
  }
  // A desktop capture on the double: the preview holds a 64 x 48 picture.
  void TakeCapture() {
    // A failed assertion here leaves only this helper; the calling test goes on.
    ShowPage(form->CapturePage);
    form->Logic().DesktopButtonClick();
    ASSERT_TRUE(State().HaveCapture());
  }
  std::string Folder(const char* sub = nullptr) const {
    return sub ? folder.filePath(sub).toStdString() : folder.path().toStdString();
  }
};

// The item's position is not the format's code: GIF is item 1 with code 2, JPG is item 2 with code
// 1. The number in the name goes up by one with each MakeAutoFileName() call whatever the format,
// so the cases must run in this order, once each.
TEST_F(FormPages, FormatBoxItemsSetTheSaveFormatAndTheAutomaticNamesExtension) {
  CreateAndShow();
  form->DirectoryName->setText(QString::fromStdString(Folder()));
  struct Case {
    int index;
    std::uint8_t code;
    const char* ending;
  };
  for (const Case c : {Case{0, 0, "image_0000.bmp"}, Case{1, 2, "image_0001.gif"}, Case{2, 1, "image_0002.jpg"},
                     Case{3, 3, "image_0003.png"}}) {
    form->FileFormat->setCurrentIndex(c.index);
    EXPECT_EQ(State().SaveFormat(), c.code) << form->FileFormat->currentText().toStdString();
    EXPECT_EQ(form->Logic().MakeAutoFileName(), Folder() + "/" + c.ending);
  }
  // A text that names no format leaves the code as it was; so does no selection.
  form->FileFormat->setCurrentIndex(0);
  // Item 1 is renamed while item 0 is selected, so the code is 0 when the unknown text is chosen.
  // Had the position decided, the code would become 2.
  form->FileFormat->setItemText(1, QStringLiteral("GIF?"));
  form->FileFormat->setCurrentIndex(1);
  EXPECT_EQ(State().SaveFormat(), 0);
  form->FileFormat->setCurrentIndex(-1);
  // The handler is called directly as well, so it certainly runs with nothing selected.
  form->Logic().FileFormatChange();
  EXPECT_EQ(State().SaveFormat(), 0);
}

TEST_F(FormPages, MultipleAndInformationAreEnabledExactlyWhileAutoSaveIsTicked) {
  CreateAndShow();
  ShowPage(form->SettingsPage);
  EXPECT_FALSE(form->Multiple->isEnabled());
  EXPECT_FALSE(form->Information->isEnabled());
  form->AutoSave->click();
  EXPECT_TRUE(form->Multiple->isEnabled());
  EXPECT_TRUE(form->Information->isEnabled());
  form->AutoSave->click();
  EXPECT_FALSE(form->Multiple->isEnabled());
  // Showing the page refreshes from the box, whatever changed it meanwhile.
  ShowPage(form->CapturePage);
  {
    // With the signals blocked the box changes without its handler, so only the page change below
    // can enable the two fields.
    const QSignalBlocker quiet(form->AutoSave);
    form->AutoSave->setChecked(true);
  }
  ShowPage(form->SettingsPage);
  EXPECT_TRUE(form->Multiple->isEnabled());
  EXPECT_TRUE(form->Information->isEnabled());
}

TEST_F(FormPages, CapturePageUnticksMultipleWithoutAutoSaveAndEnablesSaveExactlyThen) {
  CreateAndShow();
  ShowPage(form->SettingsPage);
  // AutoSave has to come first: Multiple is disabled until then, and click() does nothing on a
  // disabled button.
  form->AutoSave->click();
  form->Multiple->click();
  ShowPage(form->CapturePage);
  EXPECT_TRUE(form->Multiple->isChecked());
  EXPECT_FALSE(form->SaveButton->isEnabled());

  ShowPage(form->SettingsPage);
  form->AutoSave->click();  // off
  ShowPage(form->CapturePage);
  EXPECT_FALSE(form->Multiple->isChecked());
  EXPECT_TRUE(form->SaveButton->isEnabled());
}

// Anything below three seconds, the empty text included, reads as 3, while 12 is kept. Only
// Value() is checked, not the text left in the field.
TEST_F(FormPages, TriggerChoiceEnablesTheDelayFieldAndTheFieldKeepsThreeSeconds) {
  CreateAndShow();
  ShowPage(form->CapturePage);
  form->RadioButton2->click();
  EXPECT_TRUE(State().HotKeyMode());
  EXPECT_FALSE(form->LabeledEdit5->isEnabled());
  form->RadioButton1->click();
  EXPECT_FALSE(State().HotKeyMode());
  EXPECT_TRUE(form->LabeledEdit5->isEnabled());
  for (const char* typed : {"1", "", "0", "2"}) {
    form->LabeledEdit5->setText(QString::fromLatin1(typed));
    EXPECT_EQ(form->LabeledEdit5->Value(), 3) << '"' << typed << '"';
  }
  form->LabeledEdit5->setText(QStringLiteral("12"));
  EXPECT_EQ(form->LabeledEdit5->Value(), 12);
}

TEST_F(FormPages, PrintScreenHeldElsewhereDisablesTheHotKeyTrigger) {
  // The key is taken before the form is created, so the form finds it busy from the start.
  platform.SetKeyHeldElsewhere(HotKey::PrintScreen, true);
  CreateAndShow();
  EXPECT_FALSE(form->RadioButton2->isEnabled());
  EXPECT_EQ(form->RadioButton2->toolTip().toStdString(), kPrintKeyBusyToolTip);
  EXPECT_TRUE(form->RadioButton1->isEnabled());
}

// Unlike Print Screen, a busy Pause key leaves the hot-key trigger enabled. The refusal comes only
// when a capture with Multiple ticked is started: a message appears, the form stays visible and
// neither timer runs.
TEST_F(FormPages, PauseHeldElsewhereRefusesToArmARepeatingCapture) {
  platform.SetKeyHeldElsewhere(HotKey::Pause, true);
  CreateAndShow();
  EXPECT_TRUE(form->RadioButton2->isEnabled());
  ShowPage(form->SettingsPage);
  form->AutoSave->click();
  form->Multiple->click();
  ShowPage(form->CapturePage);
  // Must exist before the click, since the message box holds up click() until something closes it.
  ModalCloser closer;
  form->GrabRegionButton->click();
  ASSERT_EQ(closer.boxes.size(), 1u);
  EXPECT_EQ(closer.boxes[0].text.toStdString(), kPauseKeyBusyText);
  EXPECT_EQ(closer.boxes[0].caption, QStringLiteral("Snaplark"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Timer3->Enabled());
  EXPECT_FALSE(form->Timer4->Enabled());
}

TEST_F(FormPages, SaveButtonBeforeAnyCaptureOpensNoDialog) {
  CreateAndShow();
  ShowPage(form->CapturePage);
  // The name given is usable, so a dialog opened by mistake would be answered and counted instead
  // of blocking the test.
  SaveDialogAnswer answer(folder.filePath(QStringLiteral("x.jpg")));
  form->SaveButton->click();
  QApplication::processEvents();
  EXPECT_EQ(answer.shown, 0);
}

// The folder's name has a dot while the file's has none. Looking for the last dot in the whole
// path would take ".shots/picture" for an extension and add nothing; the expected result is
// "my.shots/picture.bmp".
TEST_F(FormPages, SaveButtonAddsTheExtensionSavesAndMovesTheFolderEverywhere) {
  CreateAndShow();
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("my.shots")));
  TakeCapture();
  form->FileFormat->setCurrentIndex(0);  // BMP
  {
    // The block ends this helper before the second one is made; otherwise both timers would be
    // running when the next dialog opens.
    SaveDialogAnswer answer(folder.filePath(QStringLiteral("my.shots/picture")));
    form->SaveButton->click();
    ASSERT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.name, QStringLiteral("SavePictureDialog1"));
    EXPECT_EQ(answer.filters, QStringList{QStringLiteral("Windows Bitmap (*.bmp)")});
  }
  const QString saved = folder.filePath(QStringLiteral("my.shots/picture.bmp"));
  ASSERT_TRUE(QFileInfo::exists(saved));
  const QImage written(saved);
  // The size of the double's desktop picture, read back from the file to show that a whole image
  // was written.
  EXPECT_EQ(written.size(), QSize(64, 48));
  EXPECT_EQ(form->DirectoryName->text(), folder.filePath(QStringLiteral("my.shots")));
  EXPECT_EQ(QString::fromStdString(form->Logic().SavePictureDialogInitialDir()), folder.filePath(QStringLiteral("my.shots")));

  // The next dialog opens there; a name that already has the extension is kept.
  form->FileFormat->setCurrentIndex(2);  // JPG
  SaveDialogAnswer second(folder.filePath(QStringLiteral("second.jpg")));
  form->SaveButton->click();
  ASSERT_EQ(second.shown, 1);
  EXPECT_EQ(second.folder, folder.filePath(QStringLiteral("my.shots")));
  EXPECT_EQ(second.filters, QStringList{QStringLiteral("JPEG (*.jpg)")});
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("second.jpg"))));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("second.jpg.jpg"))));
  // The second file lies one level up, so the folder field moves back from "my.shots" to the
  // test's folder.
  EXPECT_EQ(form->DirectoryName->text(), folder.path());
}

TEST_F(FormPages, CancelledDialogSavesNothing) {
  CreateAndShow();
  TakeCapture();
  const QString before = form->DirectoryName->text();
  // Braces are needed: with parentheses the line would declare a function.
  SaveDialogAnswer answer{QString()};
  form->SaveButton->click();
  ASSERT_EQ(answer.shown, 1);
  EXPECT_EQ(form->DirectoryName->text(), before);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral(".jpg")).isEmpty());
}

TEST_F(FormPages, FailedSaveShowsTheErrorAndLeavesTheFolderAsItWas) {
  CreateAndShow();
  TakeCapture();
  form->DirectoryName->setText(folder.path());
  // A file stands where the folder would be: nothing can be created below it.
  QFile blocker(folder.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString target = folder.filePath(QStringLiteral("blocker/picture.jpg"));
  // The two helpers deal with successive windows: this one answers the save dialog, the closer
  // below records the error box that follows.
  SaveDialogAnswer answer(target);
  ModalCloser closer;
  // A real click: the error escapes the handler and reaches the error box.
  QTest::mouseClick(form->SaveButton, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(answer.shown, 1);
  ASSERT_EQ(closer.boxes.size(), 1u);
  EXPECT_EQ(closer.boxes[0].caption, QStringLiteral("Snaplark"));
  EXPECT_EQ(closer.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(closer.boxes[0].text, QStringLiteral("Cannot create file ") + target + QStringLiteral("."));
  EXPECT_EQ(form->DirectoryName->text(), folder.path());
}

// The field reacts to the release of a key, so the test sends releases alone. After the A the tree
// must not have moved yet, which shows that Return makes the change and not the new text.
TEST_F(FormPages, EnterInTheFolderFieldSelectsThatFolderInTheTreeOtherKeysDoNot) {
  CreateAndShow();
  ShowPage(form->SettingsPage);
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("a/b")));
  const QString target = folder.filePath(QStringLiteral("a/b"));
  form->DirectoryName->setText(target);
  QTest::keyRelease(form->DirectoryName, Qt::Key_A);
  EXPECT_NE(form->DirectoryTree1->GetSelection(), target);
  QTest::keyRelease(form->DirectoryName, Qt::Key_Return);
  EXPECT_EQ(form->DirectoryTree1->GetSelection(), target);
  // The tree's change writes its own form of the path back, and the dialog follows.
  EXPECT_EQ(form->DirectoryName->text(), target);
  EXPECT_EQ(QString::fromStdString(form->Logic().SavePictureDialogInitialDir()), target);
  // A typed folder the tree cannot select leaves the tree and the typed text.
  form->DirectoryName->setText(QStringLiteral("/no/such/folder"));
  // Stands for leaving the field, which tries the typed folder just as Return does.
  form->Logic().DirectoryNameExit();
  EXPECT_EQ(form->DirectoryTree1->GetSelection(), target);
  EXPECT_EQ(form->DirectoryName->text(), QStringLiteral("/no/such/folder"));
}

TEST_F(FormPages, FormatGroupStretchesWithTheWindowAndItsFieldsEndSevenPixelsInside) {
  CreateAndShow();
  ShowPage(form->SettingsPage);
  // Two widths are tried because a fixed size could fit one of them by chance.
  for (const int width : {form->minimumWidth(), form->minimumWidth() + 300}) {
    form->resize(width, form->height());
    QApplication::processEvents();
    EXPECT_EQ(form->GroupBox3->width(), form->Panel9->contentsRect().width() - 4) << width;
    // The fields are measured against the group's inner width: if that is 300, both must end at
    // 293.
    const int inner = form->GroupBox3->contentsRect().width();
    EXPECT_EQ(form->PrefixEdit->x() + form->PrefixEdit->width(), inner - 7) << width;
    EXPECT_EQ(form->DirectoryName->x() + form->DirectoryName->width(), inner - 7) << width;
  }
}

}  // namespace
}  // namespace snaplark

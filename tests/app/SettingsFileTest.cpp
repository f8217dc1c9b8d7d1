/*
 * Checks the save location's round trip between the settings file and the window. Creating the
 * window reads the file, or falls back to the start directory, and destroying it writes the
 * field's text back, changed or not. So the tests call Destroy themselves and read the file
 * afterwards.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

#include "FormFixture.h"
#include "ModalCloser.h"
#include "app/DirectoryTree.h"

using namespace snaplark;

namespace {

using SettingsFile = FormFixture;

// A file that cannot be opened gives an empty string, so a missing file fails the caller's
// contains check.
QString ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

TEST_F(SettingsFile, WithoutAFileSaveToHoldsTheStartDirectoryAndExitWritesIt) {
  ASSERT_FALSE(QFile::exists(QString::fromStdString(SettingsPath())));
  CreateAndShow();
  EXPECT_EQ(form->DirectoryName->text(), QDir::currentPath());
  EXPECT_EQ(QString::fromStdString(form->Logic().SavePictureDialogInitialDir()), QDir::currentPath());
  Destroy();
  const QString written = ReadAll(SettingsPath());
  EXPECT_TRUE(written.contains("[Save]")) << written.toStdString();
  EXPECT_TRUE(written.contains("Location=" + QDir::currentPath())) << written.toStdString();
}

TEST_F(SettingsFile, StoredLocationIsReadAndRewrittenAtEveryExit) {
  const QString stored = folder.path();
  {
    // The inner scope closes the file, so its text is on disk before the window reads it.
    QFile file(QString::fromStdString(SettingsPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[Save]\nLocation=" + stored + "\n").toUtf8());
  }
  for (int run = 0; run < 2; ++run) {
    CreateAndShow();
    EXPECT_EQ(form->DirectoryName->text(), stored);
    EXPECT_EQ(form->DirectoryTree1->GetSelection(), "");  // the tree has not been shown yet
    form->PageControl1->setCurrentWidget(form->SettingsPage);
    EXPECT_EQ(form->DirectoryTree1->GetSelection(), stored);
    // With the file gone, the text found after Destroy can only come from this exit. The second
    // run then reads what the first one wrote.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(SettingsPath())));
    Destroy();  // nothing changed, and still the file is written
    EXPECT_TRUE(ReadAll(SettingsPath()).contains("Location=" + stored));
  }
}

TEST_F(SettingsFile, ExitWritesWhatTheFieldHoldsThen) {
  CreateAndShow();
  // The folder need not exist: the field's text is written as it stands.
  form->DirectoryName->setText(QStringLiteral("/somewhere/else"));
  Destroy();
  EXPECT_TRUE(ReadAll(SettingsPath()).contains("Location=/somewhere/else"));
}

TEST_F(SettingsFile, UnwritableFileShowsTheErrorAndShutdownGoesOn) {
  // A folder that cannot exist, because a file holds its name (root may write anywhere else).
  {
    QFile blocker(folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const std::string unwritable = folder.filePath("not-a-folder/snaplark.INI").toStdString();
  // Has to exist before Destroy, whose failing write opens a modal box.
  snaplark::testing::ModalCloser closer;
  Create(unwritable);
  form->show();
  Destroy();
  // Destroy moved the window out of the fixture, so TearDown does not destroy it again.
  EXPECT_EQ(form, nullptr);
  EXPECT_FALSE(HoldsAHotKey());  // released before the write
  ASSERT_EQ(closer.boxes.size(), 1u);
  EXPECT_EQ(closer.boxes[0].caption, "Snaplark");
  EXPECT_EQ(closer.boxes[0].text, QString::fromStdString("Unable to write to " + unwritable + "."));
}

}  // namespace

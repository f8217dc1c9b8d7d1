#pragma once
// A main window on the desktop double (a 64 x 48 screen whose pixels tell
// their coordinates), with a settings file in a fresh temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/MainWindowLifetime.h"
#include "app/TTimer.h"
#include "app/TVireoForm1.h"
#include "platform/fake/FakePlatform.h"
#include "tests/capture/ScreenPattern.h"

namespace snaplark {

// Reads the window's state record.
struct TVireoForm1Probe {
  const TVireoForm1& form;
  bool FirstShow() const { return form.State().FFirstShow; }
  std::uint8_t SaveFormat() const { return form.State().FSaveFormat; }
  std::uint8_t CaptureMode() const { return form.State().FCaptureMode; }
  bool HotKeyMode() const { return form.State().FHotKeyMode; }
  bool HaveCapture() const { return form.State().FHaveCapture; }
  WindowId TargetWindow() const { return form.State().FTargetWindow; }
  std::int32_t FileCounter() const { return form.State().FFileCounter; }
  TPoint CapturePosition() const { return {form.State().FCaptureLeft, form.State().FCaptureTop}; }
};

class FormFixture : public ::testing::Test {
 protected:
  FormFixture() { snaplark::testing::PaintCoordinatePattern(platform); }

  QTemporaryDir folder;
  FakePlatform platform{64, 48};
  std::unique_ptr<TVireoForm1> form;

  bool HoldsAHotKey() const {
    return platform.IsRegistered(HotKey::Pause) || platform.IsRegistered(HotKey::PrintScreen);
  }
  // The hot-key registrations and releases the window asked for, in order.
  std::vector<std::string> HotKeyLog() const {
    std::vector<std::string> entries;
    for (const std::string& entry : platform.Log()) {
      if (entry.rfind("register ", 0) == 0 || entry.rfind("unregister ", 0) == 0) entries.push_back(entry);
    }
    return entries;
  }

  std::string SettingsPath() const { return folder.filePath(QStringLiteral("snaplark.INI")).toStdString(); }

  void Create(const std::string& settingsPath) { form = CreateMainWindow(platform, settingsPath); }
  void Create() { Create(SettingsPath()); }
  void CreateAndShow() {
    Create();
    form->show();
    QApplication::processEvents();
  }
  void Destroy() { DestroyMainWindow(std::move(form)); }
  void TearDown() override {
    if (form) Destroy();
  }
  TVireoForm1Probe State() const { return {*form}; }
};

}  // namespace snaplark

// The About page: logo, title and the version label.
#include <QFont>
#include <QLabel>
#include <QTabWidget>

#include "app/Logo.h"
#include "app/ui/Scale.h"
#include "app/ui/TVireoControls.h"
#include "app/ui/Widgets.h"

namespace snaplark {

// Needs c.AboutPage to exist already. The page gets no layout, so its controls keep the places
// given here when the window is resized.
void BuildAboutPage(TVireoControls& c) {
  c.Image1 = Named(new QLabel(c.AboutPage), "Image1");
  c.Image1->setAttribute(Qt::WA_TranslucentBackground);
  c.Image1->setPixmap(LogoPixmap());
  c.Image1->move(Scaled(8), Scaled(8));
  // The picture has to be set first, since adjustSize takes the label's size from it.
  c.Image1->adjustSize();

  c.StaticText2 = Named(new QLabel(QStringLiteral("Snaplark"), c.AboutPage), "StaticText2");
  QFont title(QStringLiteral("Verdana"));
  title.setStyleHint(QFont::SansSerif);
  // The title font follows the layout scale like its box does: 25 pixels in a box 33 high, both
  // multiplied by the same factor.
  title.setPixelSize(Scaled(25));
  c.StaticText2->setFont(title);
  c.StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(c.StaticText2, 160, 8, 385, 33);

  // Starts with no text, for which GrowthWithinControl returns 0, so the caption check passes over
  // it.
  c.StaticText5 = Named(new QLabel(c.AboutPage), "StaticText5");
}

// Overwrites every pointer in c, so BuildPageControlToFit can call it again after deleting the
// previous tab widget.
void BuildPageControl(TVireoControls& c, QWidget* form) {
  c.PageControl1 = Named(new QTabWidget(form), "PageControl1");
  c.PageControl1->setDocumentMode(true);  // flat tab buttons
  // The pages start without a parent. addTab hands them to the tab widget, and from then on
  // deleting PageControl1 deletes them too.
  c.ProcessPage = Named(new QWidget, "ProcessPage");
  c.SettingsPage = Named(new QWidget, "SettingsPage");
  c.CapturePage = Named(new QWidget, "CapturePage");
  c.AboutPage = Named(new QWidget, "AboutPage");
  c.PageControl1->addTab(c.ProcessPage, QStringLiteral("Windows Control"));
  c.PageControl1->addTab(c.SettingsPage, QStringLiteral("Save Settings"));
  c.PageControl1->addTab(c.CapturePage, QStringLiteral("Capture Control"));
  c.PageControl1->addTab(c.AboutPage, QStringLiteral("About"));
  // The builders use the page pointers as parents, so they run after all four are set.
  BuildProcessPage(c);
  BuildSettingsPage(c);
  BuildCapturePage(c);
  BuildAboutPage(c);
}

}  // namespace snaplark

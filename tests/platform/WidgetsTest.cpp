/*
 * Checks the program's own widgets partly through their properties and partly through the pixels
 * they paint. The painting tests grab a panel into an image and compare it with a reference grab
 * of the same panel or with its background colour, so they don't depend on exact fonts or colours.
 * Widgets need a QApplication, which main creates before any test runs.
 */
#include <QImage>
#include <QLabel>
#include <algorithm>
#include <cstdlib>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Gauge.h"
#include "KitForm.h"
#include "Widgets.h"

using namespace platform;


TEST(Gauge, KeepsItsPositionWithinTheRange) {
    CGauge gauge;
    EXPECT_EQ(gauge.Progress(), 0);
    // Pairs of the value set and the value read back: 101 and 5000 stop at 100, and -1 stops at 0.
    const std::pair<int, int> cases[] = {{42, 42}, {100, 100}, {101, 100}, {5000, 100}, {-1, 0}, {0, 0}};
    for (auto [set, shown] : cases) {
        gauge.SetProgress(set);
        EXPECT_EQ(gauge.Progress(), shown) << set;
    }
}

TEST(KitForm, CloseHidesWithoutDestroying) {
    QWidget owner;
    // QPointer turns null when its object is deleted, which tells a hidden form from a destroyed
    // one. The owner deletes the form at the end of the test.
    QPointer<KitForm> form = new KitForm(&owner);
    EXPECT_TRUE(form->isWindow());
    form->show();
    form->Close();
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->isVisible());
}

TEST(KitForm, DockIntoReparentsAtTheOriginKeepingItsOwnFont) {
    QWidget owner;
    // Declared after its parent, so it is destroyed first and leaves the owner's child list; in
    // the opposite order the owner would try to delete an object on the stack.
    Panel host(&owner);
    QFont bold = host.font();
    bold.setBold(true);
    // A child normally takes over its parent's font, so a bold host shows whether the docked form
    // keeps its own.
    host.setFont(bold);
    owner.show();

    auto* form = new KitForm(&owner);
    form->SetCaption("pH via QBOX");
    // A position away from the origin, so that (0, 0) after docking can only come from DockInto.
    form->move(200, 300);
    form->resize(340, 184);
    form->DockInto(&host);
    EXPECT_EQ(form->parentWidget(), &host);
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ClientWidth(), 340);
    EXPECT_EQ(form->ClientHeight(), 184);
    EXPECT_EQ(form->Caption(), QStringLiteral("pH via QBOX"));
    EXPECT_FALSE(form->font().bold());
}

TEST(Panel, CaptionShowsOnlyWhereNoVisibleChildCoversIt) {
    Panel panel;
    panel.resize(225, 97);
    // Reference without a caption, grabbed before one is set; a fully covered panel must look
    // exactly like this.
    const QImage empty = panel.grab().toImage();
    panel.SetCaption("Select a kit from the kits menu");
    const QImage captioned = panel.grab().toImage();
    EXPECT_NE(captioned, empty);

    // A child that paints nothing itself: the caption must still not show through it.
    QWidget cover(&panel);
    cover.setGeometry(0, 0, 225, 97);
    cover.show();
    EXPECT_EQ(panel.grab().toImage(), empty);
    cover.setGeometry(0, 0, 225, 40);  // covers the upper part only
    const QImage half = panel.grab().toImage();
    EXPECT_NE(half, empty);
    // The child covers rows 0 to 39 of 97, so the remaining 57 rows must match the uncovered
    // caption pixel for pixel.
    EXPECT_EQ(half.copy(0, 40, 225, 57), captioned.copy(0, 40, 225, 57));
    // A hidden child keeps its geometry but no longer counts as cover.
    cover.hide();
    EXPECT_EQ(panel.grab().toImage(), captioned);
}

TEST(Panel, BevelNoneOrLowered) {
    Panel panel;
    EXPECT_EQ(panel.frameShape(), QFrame::NoFrame);
    panel.SetBevel(Panel::Bevel::Lowered);
    EXPECT_EQ(panel.frameShape(), QFrame::Panel);
    EXPECT_EQ(panel.frameShadow(), QFrame::Sunken);
}

// A value display as the kit forms declare it: a sunken panel frame holding a
// right-aligned label that fills it but for 2 pixels on each side.
TEST(Panel, ASunkenFrameShowsOnAllFourSidesAndKeepsTheTextOffIt) {
    QWidget window;
    Panel panel(&window);
    panel.setGeometry(0, 0, 121, 33);
    panel.setFrameShape(QFrame::Panel);
    panel.setFrameShadow(QFrame::Sunken);
    auto* label = new QLabel(QStringLiteral("N/A"), &panel);
    label->setGeometry(2, 2, 117, 29);
    QFont font = label->font();
    font.setPointSize(14);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QImage image = panel.grab().toImage();
    const int background = qGray(panel.palette().color(QPalette::Window).rgb());

    // The middle of each outermost pixel line: the panel is 121 by 33, so x ends at 120 and y at
    // 32.
    const std::pair<const char*, QPoint> sides[] = {
        {"top", {60, 0}}, {"left", {0, 16}}, {"bottom", {60, 32}}, {"right", {120, 16}}};
    // Takes the absolute difference because a sunken frame is darker than the background on some
    // sides and lighter on others.
    for (auto [side, at] : sides)
        EXPECT_GE(std::abs(qGray(image.pixel(at)) - background), 32) << side;

    // Finds the rightmost dark pixel. The scan leaves out the outermost pixel on each side, where
    // a dark frame line would be taken for text.
    int rightmostText = -1;
    for (int x = 1; x < image.width() - 1; ++x)
        for (int y = 1; y < image.height() - 1; ++y)
            if (qGray(image.pixel(x, y)) < 96) rightmostText = std::max(rightmostText, x);
    ASSERT_GT(rightmostText, 60);  // the text is there, at the right
    // With a frame 1 pixel wide the last column allowed for text is 119 less TextMargin.
    EXPECT_LE(rightmostText, image.width() - 1 - panel.frameWidth() - Panel::TextMargin);

    // A label that sets its own indent keeps it.
    auto* own = new QLabel(QStringLiteral("x"), &panel);
    own->setIndent(0);
    // A widget is normally polished when first shown. Forcing it here makes sure the indent is
    // read after that step.
    own->ensurePolished();
    EXPECT_EQ(own->indent(), 0);
}

TEST(LinkLabel, ReportsALeftClick) {
    LinkLabel label;
    label.setText("www.example.org");
    label.resize(120, 20);
    QSignalSpy clicks(&label, &LinkLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseClick(&label, Qt::RightButton);
    // The right click was sent too, so a count of 1 means that it reported nothing.
    EXPECT_EQ(clicks.count(), 1);
}

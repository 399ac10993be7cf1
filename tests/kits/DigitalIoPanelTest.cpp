// The 3 and 6 digital I/O panels: the forms against the line tables.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <span>

#include "Digitalio.h"
#include "ui_Tqbox3ioform.h"
#include "ui_Tqbox6ioform.h"

namespace {

QString LineName(const digitalio::BoardLine& line) { return QStringLiteral("P%1.%2").arg(line.Port).arg(line.Bit); }

template <class T>
T* Child(QWidget* parent, const QString& name) {
    return parent->findChild<T*>(name, Qt::FindDirectChildrenOnly);
}

// The label texts of a row or input panel.
QStringList Labels(QWidget* panel) {
    QStringList texts;
    for (QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

// Each output row's panel holds its LED image, its check box, its track bar
// where the table has one, and its line's name; rows stand left to right in
// table order. The inputs likewise.
void CheckForm(QWidget* form, std::span<const digitalio::OutputRow> outputs,
               std::span<const digitalio::BoardLine> inputs, const QStringList& inputPanels) {
    int lastX = -1;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const QString n = QString::number(i + 1);
        SCOPED_TRACE(("output row " + n).toStdString());
        auto* panel = Child<QWidget>(form, "Panel" + n);
        ASSERT_NE(panel, nullptr);
        EXPECT_GT(panel->x(), lastX);
        lastX = panel->x();
        EXPECT_EQ(Labels(panel), QStringList{LineName(outputs[i].Line)});
        EXPECT_NE(Child<QLabel>(panel, "LEDImage" + n), nullptr);
        auto* check = Child<QCheckBox>(panel, "CheckBox" + n);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isChecked());
        EXPECT_TRUE(check->text().isEmpty());
        auto* track = Child<QSlider>(panel, "TrackBar" + n);
        ASSERT_EQ(track != nullptr, outputs[i].HasTrackBar);
        if (track) {
            EXPECT_EQ(track->orientation(), Qt::Vertical);
            EXPECT_EQ(track->minimum(), 0);
            EXPECT_EQ(track->maximum(), digitalio::TopLevel);
            EXPECT_EQ(track->value(), 0);
            EXPECT_EQ(track->pageStep(), 1);
            EXPECT_EQ(track->tickInterval(), 1);
            EXPECT_EQ(track->tickPosition(), QSlider::TicksRight);
        }
    }
    lastX = -1;
    ASSERT_EQ(static_cast<size_t>(inputPanels.size()), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputPanels[i].toStdString());
        auto* panel = Child<QWidget>(form, inputPanels[i]);
        ASSERT_NE(panel, nullptr);
        EXPECT_GT(panel->x(), lastX);
        lastX = panel->x();
        EXPECT_EQ(Labels(panel), QStringList{LineName(inputs[i])});
        EXPECT_NE(Child<QLabel>(panel, "SwitchImage" + QString::number(i + 1)), nullptr);
    }
}

TEST(DigitalIoFormTest, ThreeIoFormMatchesItsLineTables) {
    QWidget form;
    Ui::TQBOX3ioForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(form.windowTitle(), "Control 3 I/O via QBOX");
    EXPECT_EQ(form.size(), QSize(350, 369));
    CheckForm(&form, digitalio::ThreeIoOutputs, digitalio::ThreeIoInputs, {"Panel4", "Panel5", "Panel6"});
}

TEST(DigitalIoFormTest, SixIoFormMatchesItsLineTables) {
    QWidget form;
    Ui::TQBOX6ioForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(form.windowTitle(), "Control 6 I/O via QBOX");
    EXPECT_EQ(form.size(), QSize(519, 369));
    CheckForm(&form, digitalio::SixIoOutputs, digitalio::SixIoInputs,
              {"PanelS1", "PanelS2", "PanelS3", "PanelS4", "PanelS5", "PanelS6"});
}

}  // namespace

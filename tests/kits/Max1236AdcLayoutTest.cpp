// The look of the MAX1236 panel and the seven voltage-channel panels: no two
// controls of a container overlap, every control lies inside its container,
// every caption, item and value fits its control, nothing drawn lies in the
// lowest 16 pixels (where the main window's footer overlaps a docked panel),
// and the connect label stands bold under the button column.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "Kitcatalog.h"
#include "KitForm.h"
#include "KitsTestSupport.h"
#include "Widgets.h"

namespace {

// The widest texts a value label or the log notice shows.
const char* const WidestValues[] = {"-2.049V", "-2049mV", "4096mV", "5.000V", "N/A"};
const char* const WidestNotice = "Log cannot be written: a link of another user";

std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

// The spinning bar sits on the lower right of the circuit picture.
bool Overlaid(const QWidget* a, const QWidget* b) {
    const QString pair = a->objectName() + "+" + b->objectName();
    return pair == "CircuitImage+SpinningBarImage" || pair == "SpinningBarImage+CircuitImage";
}

void CheckContainer(const QWidget* container) {
    std::vector<const QWidget*> children;
    for (const QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !w->isWindow() && !w->objectName().startsWith("qt_")) children.push_back(w);
    for (const QWidget* child : children)
        EXPECT_TRUE(container->rect().contains(child->geometry())) << Name(child) << " outside " << Name(container);
    CheckApart(children, Overlaid);
    for (const QWidget* child : children) CheckContainer(child);
}

// Borderless panels and plain widgets only hold controls; everything else is drawn.
bool Drawn(const QWidget* w) {
    if (const auto* panel = qobject_cast<const platform::Panel*>(w)) return panel->frameShape() != QFrame::NoFrame;
    return QByteArray(w->metaObject()->className()) != "QWidget" && !qobject_cast<const platform::KitForm*>(w);
}

// Hidden now, shown when there is something to say.
bool ShownLater(const QWidget* w) {
    return w->objectName() == "ConnectUSBLabel" || w->objectName() == "LogNoticeLabel";
}

void CheckClearOfTheFooter(const QWidget& panel, const QWidget* w) {
    for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((child->isHidden() && !ShownLater(child)) || child->isWindow() || child->objectName().startsWith("qt_"))
            continue;
        if (Drawn(child))
            EXPECT_TRUE(ClearOfTheFooter(panel, *child));
        else
            CheckClearOfTheFooter(panel, child);
    }
}

void CheckTextsFit(const QWidget& panel) {
    for (const QAbstractButton* b : panel.findChildren<QAbstractButton*>())
        EXPECT_LE(b->sizeHint().width(), b->width()) << Name(b) << " \"" << b->text().toStdString() << "\"";
    for (const QComboBox* box : panel.findChildren<QComboBox*>())
        EXPECT_LE(box->sizeHint().width(), box->width()) << Name(box);
    for (const QLineEdit* edit : panel.findChildren<QLineEdit*>())
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 8, edit->width()) << Name(edit);
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->objectName().contains("Value")) {
            const QString saved = label->text();
            for (const char* value : WidestValues) {
                label->setText(QString::fromLatin1(value));
                EXPECT_LE(label->sizeHint().width(), label->width()) << Name(label) << " " << value;
                EXPECT_LE(label->sizeHint().height(), label->height()) << Name(label);
            }
            label->setText(saved);
        } else if (label->objectName() == "LogNoticeLabel") {
            label->setText(QString::fromLatin1(WidestNotice));
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << Name(label);
        } else if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << Name(label);
        } else if (!label->text().isEmpty()) {
            EXPECT_LE(label->sizeHint().width(), label->width()) << Name(label);
        }
    }
}

TEST(Max1236AdcLayout, EveryPanelsControlsFitAndDoNotOverlap) {
    for (int row : {8, 9, 10, 11, 12, 13, 16, 17}) {
        std::unique_ptr<platform::KitForm> panel(kits::CreateKitPanel(row, nullptr));
        ASSERT_NE(panel, nullptr) << row;
        SCOPED_TRACE(panel->Caption().toStdString());
        CheckContainer(panel.get());
        CheckClearOfTheFooter(*panel, panel.get());
        CheckTextsFit(*panel);
        QLabel* connect = Label(*panel, "ConnectUSBLabel");
        const QRect run = Button(*panel, "RunStopButton")->geometry();
        EXPECT_TRUE(connect->font().bold());
        EXPECT_EQ(connect->x(), run.x());
        EXPECT_EQ(connect->parentWidget(), Button(*panel, "RunStopButton")->parentWidget());
        int columnBottom = run.bottom();
        for (const QPushButton* b : connect->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (b->x() == run.x()) columnBottom = std::max(columnBottom, b->geometry().bottom());
        EXPECT_GT(connect->y(), columnBottom);
        EXPECT_LE(connect->y(), columnBottom + 8);
        EXPECT_LE(connect->heightForWidth(connect->width()), connect->height());
    }
}

}  // namespace

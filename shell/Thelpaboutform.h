// The About box.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class THelpAboutForm;
}

// The maker's web address, opened by the footer link and the About box link.
inline constexpr const char* MakerWebAddress = "http://www.example.org";

class THelpAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpAboutForm(QWidget* owner = nullptr);
    ~THelpAboutForm() override;

    void Label5Click(QObject* sender);

    const Ui::THelpAboutForm& Form() const { return *ui; }

private:
    std::unique_ptr<Ui::THelpAboutForm> ui;
};

#pragma once
// The Help box, opened by the main menu's Help button: a link to the web page
// and one to the e-mail address. It has no button of its own; the window's
// close box closes it.

#include <QDialog>

class QLabel;
class SkinCaption;

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);
    // Shows the box modally over the frame.
    static void showModal();

    QLabel* Label1 = nullptr;
    SkinCaption* lblLinkVantrel = nullptr;
    QLabel* Label2 = nullptr;
    SkinCaption* lblEmail = nullptr;
    QLabel* Image1 = nullptr;

    void lblLinkVantrel_Click();
    void lblEmail_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideLinks();
};

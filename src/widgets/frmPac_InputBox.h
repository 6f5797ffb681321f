#pragma once
// The program's own modal question box: a question with a text field and
// OK/Cancel, or Yes/No, or Yes/No/Yes to All. With the assistant on it opens
// below the assistant's window and its buttons wait until the question has
// reached the character; with it off it opens over the frame with plain
// buttons that work at once. It unfolds from zero width when it opens.

#include "core/Pac_Helper.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QRectF>

class QComboBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class Unfold;

class frmPac_InputBox : public QDialog {
    Q_OBJECT
public:
    // Form_Load. `frame`: the window the box opens over while the assistant is
    // off. `assistant`: the assistant's window, below which it opens while the
    // assistant is on (null: over the frame as well). Either may be null.
    frmPac_InputBox(QWidget* frame, QWidget* assistant);
    ~frmPac_InputBox() override;

    // lblInput's text, shown whole: long paths and names wrap, the text
    // shrinks, and the box grows downwards when the smallest text needs it.
    void setQuestion(const QString& text);
    // The Yes/No layout, with Yes to All beside them when `withAll`; the
    // button of `first` has the keyboard (once the buttons work).
    void applyYesNoLayout(bool withAll, PacFirst first = PacFirst::No);
    // The buttons work from here on.
    void enableButtons();
    // The button that takes the keyboard when the buttons come to work.
    QPushButton* firstButton() const;

    // The box's outer size in twips, and the width it unfolds to.
    double widthTwips() const;
    double heightTwips() const { return m_height; }
    double TargetWidth() const { return m_targetWidth; }
    // A control's place inside the box's client area, in twips.
    QRectF twipsGeometry(const QWidget* control) const { return m_twips.value(control); }
    // Whether a button shows its picture (the assistant-on look).
    static bool hasPicture(const QPushButton* button);

    QWidget* Shape1 = nullptr;
    QWidget* Shape2 = nullptr;
    QLabel* lblInput = nullptr;
    QLineEdit* txtInputBox = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdAll = nullptr;
    QComboBox* cboPac_Input = nullptr;
    QListWidget* lstPac_Input = nullptr;
    QTimer* InputBox_Timer = nullptr;

    // Every way of closing the box ends here: its unload steps run once.
    void done(int result) override;

    // The text with chances to wrap where a path or a long name has no blank:
    // after each "\" but a drive's root (a line never ends in "C:\"), and
    // anywhere in a part too long for a line of `width` pixels. The
    // assistant's bubble and the message boxes wrap their texts the same way.
    static QString withBreakChances(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void cmdYes_Click();
    void cmdNo_Click();
    void cmdAll_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void InputBox_Timer_Timer();
    void Form_Unload();
    void FillInputList();
    void makeQuestionPanels();
    void makeButtons();
    void makeChoiceLists();
    void placeBesideAssistant(QWidget* frame);
    void applyButtonCaptions();

    void place(QWidget* control, double left, double top, double width, double height);
    void moveBy(QWidget* control, double dTop);
    void setHeightTwips(double height);
    void growBy(double dTwips);
    void growAssistantWindow(double dTwips);
    void answer(const QString& text);

    QWidget* m_client = nullptr;
    QHash<const QWidget*, QRectF> m_twips;
    QPointer<QWidget> m_assistant;
    double m_assistantGrowth = 0;  // twips the assistant's window grew for this box
    double m_height = 0;
    double m_targetWidth = 0;
    Unfold* m_unfold = nullptr;
    bool m_unloaded = false;
    PacFirst m_first = PacFirst::Yes;
};

#include "widgets/frmPac_InputBox.h"

#include "core/LIB_Vantrel.h"
#include "widgets/FileControls.h"
#include "widgets/SkinChrome.h"
#include "core/Pac_Helper.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <qdrawutil.h>

#include <algorithm>

using platform::twipsToPixels;

namespace {

// Design values, twips.
constexpr double kClientWidth = 3495;
constexpr double kClientHeight = 1815;
constexpr double kBorder = 45;  // the fixed dialog border, 3 pixels each side
constexpr double kLowerPanelRise = 1800;

const QColor kBackground(0x80, 0x00, 0x80);
const QColor kPanelBorder(0xFF, 0xC0, 0x80);
const QColor kQuestionText(0x80, 0x80, 0xFF);
const QColor kButtonFace(0x80, 0x80, 0xFF);
const QColor kFieldBack(0x40, 0x40, 0x40);
const QColor kFieldText(0xFF, 0xFF, 0xC0);

QFont comicFont(double pointSize) { return skin::captionFont(pointSize); }

QFont franklinFont(double pointSize)
{
    QFont font = skin::titleFont(pointSize);
    font.setItalic(true);
    return font;
}

// The picture the buttons wear while the assistant is on: a small LCARS lamp.
QIcon buttonPicture()
{
    static const QIcon icon = [] {
        QPixmap pixmap(18, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPanelBorder);
        painter.drawRoundedRect(QRectF(1, 1, 16, 10), 5, 5);
        painter.setBrush(QColor(0xFF, 0x99, 0x00));
        painter.drawRoundedRect(QRectF(3, 3, 12, 6), 3, 3);
        return QIcon(pixmap);
    }();
    return icon;
}

// A button of the box: the one with the keyboard wears the skin's ring, as
// the commands of the screens do, not just the platform's thin frame.
class QuestionButton : public QPushButton {
public:
    QuestionButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        skin::paintFocusRing(painter, rect());
    }
};

// A rounded panel: black fill with a coloured border.
class RoundedShape : public QWidget {
public:
    explicit RoundedShape(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double pen = 5;  // pixels
        painter.setPen(QPen(kPanelBorder, pen));
        painter.setBrush(Qt::black);
        const QRectF inner = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        painter.drawRoundedRect(inner, 12, 12);
    }
};

}  // namespace

frmPac_InputBox::frmPac_InputBox(QWidget* frame, QWidget* assistant)
    : QDialog(frame, Qt::Dialog | Qt::FramelessWindowHint), m_assistant(assistant)
{
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setFont(comicFont(8.25));

    m_client = new QWidget(this);
    m_client->setGeometry(twipsToPixels(kBorder), twipsToPixels(kBorder), twipsToPixels(kClientWidth),
                          twipsToPixels(kClientHeight));
    makeQuestionPanels();
    makeButtons();
    makeChoiceLists();

    InputBox_Timer = new QTimer(this);
    InputBox_Timer->setTimerType(Qt::PreciseTimer);
    InputBox_Timer->setInterval(5);
    connect(InputBox_Timer, &QTimer::timeout, this, &frmPac_InputBox::InputBox_Timer_Timer);

    const double designWidth = kClientWidth + 2 * kBorder;
    m_height = kClientHeight + 2 * kBorder;
    resize(twipsToPixels(designWidth), twipsToPixels(m_height));

    // Form_Load.
    placeBesideAssistant(frame);
    m_targetWidth = designWidth - 70;
    m_unfold = new Unfold(this, InputBox_Timer, Unfold::Side::Width, m_targetWidth, std::nullopt, this);
    applyButtonCaptions();
    FillInputList();
    m_unfold->start(0);
}

// The two rounded panels (made first, so that they lie beneath the
// controls), the question and the text field.
void frmPac_InputBox::makeQuestionPanels()
{
    Shape1 = new RoundedShape(m_client);
    place(Shape1, 120, 120, 3255, 1575);
    Shape2 = new RoundedShape(m_client);
    place(Shape2, 120, 1920, 3255, 1575);

    lblInput = new QLabel(m_client);
    lblInput->setTextFormat(Qt::PlainText);  // questions carry file names and package texts
    lblInput->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblInput->setWordWrap(true);
    lblInput->setFont(franklinFont(9.75));
    QPalette labelPalette = lblInput->palette();
    labelPalette.setColor(QPalette::WindowText, kQuestionText);
    lblInput->setPalette(labelPalette);
    place(lblInput, 240, 240, 3015, 855);

    txtInputBox = new QLineEdit(m_client);
    txtInputBox->setFont(franklinFont(8.25));
    QPalette fieldPalette = txtInputBox->palette();
    fieldPalette.setColor(QPalette::Base, kFieldBack);
    fieldPalette.setColor(QPalette::Text, kFieldText);
    fieldPalette.setColor(QPalette::PlaceholderText, QColor(0xB0, 0xB0, 0x98));
    txtInputBox->setPalette(fieldPalette);
    // What the caller says to type, shown until the user types.
    txtInputBox->setPlaceholderText(PAC().Pac_InputHint);
    place(txtInputBox, 360, 600, 2775, 345);
}

// OK and Cancel in the upper panel; Yes, No and Yes to All in the lower one,
// hidden until a Yes/No question shows it.
void frmPac_InputBox::makeButtons()
{
    auto makeButton = [this](const QString& caption, double left, double top, double width) {
        QPushButton* button = new QuestionButton(caption, m_client);
        button->setFont(franklinFont(9.75));
        QPalette buttonPalette = button->palette();
        buttonPalette.setColor(QPalette::Button, kButtonFace);
        button->setPalette(buttonPalette);
        button->setEnabled(false);
        place(button, left, top, width, 375);
        return button;
    };
    cmdOk = makeButton(QStringLiteral("&OK"), 360, 1200, 1335);
    cmdOk->setDefault(true);
    cmdCancel = makeButton(QStringLiteral("&Cancel"), 1800, 1200, 1335);
    cmdYes = makeButton(QStringLiteral("&Yes"), 360, 3000, 1335);
    cmdNo = makeButton(QStringLiteral("&No"), 1800, 3000, 1335);
    cmdAll = makeButton(QStringLiteral("Yes to &All"), 1920, 3000, 1215);
    for (QPushButton* button : {cmdOk, cmdCancel, cmdYes, cmdNo})
        button->setIcon(buttonPicture());
    // Controls below the visible area are hidden, not just cut off, so that
    // their shortcut keys cannot answer a question they do not belong to.
    Shape2->hide();
    cmdYes->hide();
    cmdNo->hide();
    cmdAll->hide();

    connect(cmdYes, &QPushButton::clicked, this, &frmPac_InputBox::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmPac_InputBox::cmdNo_Click);
    connect(cmdAll, &QPushButton::clicked, this, &frmPac_InputBox::cmdAll_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmPac_InputBox::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPac_InputBox::cmdCancel_Click);
}

// The box of choices and the list, hidden until a question offers them.
void frmPac_InputBox::makeChoiceLists()
{
    cboPac_Input = new QComboBox(m_client);
    cboPac_Input->setEditable(true);
    keepTypedText(cboPac_Input);
    cboPac_Input->setFont(franklinFont(8.25));
    cboPac_Input->hide();
    place(cboPac_Input, 360, 480, 2775, 345);
    lstPac_Input = new QListWidget(m_client);
    lstPac_Input->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstPac_Input->setFont(franklinFont(8.25));
    lstPac_Input->hide();
    place(lstPac_Input, 360, 720, 2775, 735);
}

// Where the box opens: just below the assistant's window while the assistant
// is on, else a third of the way into the frame. Without the assistant the
// buttons work at once and wear no picture.
void frmPac_InputBox::placeBesideAssistant(QWidget* frame)
{
    const bool assistantOn = Pac_HelperActive();
    if (assistantOn && m_assistant) {
        // The assistant's window reaches down behind the box.
        const QRect outer = m_assistant->frameGeometry();
        move(outer.x() + twipsToPixels(50), outer.y() + outer.height());
        m_assistantGrowth = m_height + 50;
        // Fixed, so that the user cannot resize it; it grows only here.
        m_assistant->setFixedHeight(m_assistant->height() + twipsToPixels(m_assistantGrowth));
    } else if (frame) {
        const QRect outer = frame->frameGeometry();
        move(outer.x() + outer.width() / 3, outer.y() + outer.height() / 3);
    }
    if (!assistantOn) {
        enableButtons();
        for (QPushButton* button : {cmdYes, cmdNo, cmdOk, cmdCancel})
            button->setIcon(QIcon());
    }
}

// Captions the caller gave Yes and No replace theirs, and their pictures.
void frmPac_InputBox::applyButtonCaptions()
{
    const auto& captions = PAC().Pac_ButtonCaptions;
    if (!captions[0].isEmpty()) {
        cmdYes->setText(captions[0]);
        cmdYes->setIcon(QIcon());
    }
    if (!captions[1].isEmpty()) {
        cmdNo->setText(captions[1]);
        cmdNo->setIcon(QIcon());
    }
}

frmPac_InputBox::~frmPac_InputBox() = default;

bool frmPac_InputBox::hasPicture(const QPushButton* button) { return !button->icon().isNull(); }

void frmPac_InputBox::setQuestion(const QString& text)
{
    // The question is shown whole: the text gets smaller until it fits its
    // label, and when even the smallest text does not fit, the box grows
    // downwards by what is missing.
    const QRectF label = twipsGeometry(lblInput);
    // In the text layout the field stands inside the label's lower part.
    const double room = txtInputBox->isHidden() ? label.height() : twipsGeometry(txtInputBox).top() - label.top();
    const int width = lblInput->width();
    QFont font = franklinFont(9.75);
    QString shown;
    int needed = 0;
    for (double size = 9.75; size >= 8.25; size -= 0.75) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        shown = withBreakChances(text, metrics, width);
        needed = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignHCenter, shown).height();
        if (needed <= twipsToPixels(room))
            break;
    }
    lblInput->setFont(font);
    lblInput->setText(shown);
    const double missing = platform::pixelsToTwips(needed) - room;
    if (missing > 0)
        growBy(missing);
}

QString frmPac_InputBox::withBreakChances(const QString& text, const QFontMetrics& metrics, int width)
{
    // A path has no blanks to wrap at: it may break after each separator,
    // and a word too long for one line (a long file name) anywhere.
    const auto anywhere = [](const QString& part) {
        QString broken;
        for (const QChar c : part) {
            broken += c;
            if (!c.isHighSurrogate())
                broken += QChar(0x200B);
        }
        return broken;
    };
    // "C:" at the end of a part: the drive of the path that follows.
    const auto isDrive = [](const QString& part) {
        const qsizetype n = part.size();
        return n >= 2 && part[n - 1] == QLatin1Char(':') && part[n - 2].isLetter()
               && (n == 2 || !part[n - 3].isLetterOrNumber());
    };
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        const QStringList parts = word.split(QLatin1Char('\\'));
        QString joined;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // A word joiner on both sides keeps "C:\" with the folder after it.
                joined += isDrive(parts[i - 1]) ? QStringLiteral("\u2060\\\u2060") : QStringLiteral("\\\u200B");
            }
            joined += metrics.horizontalAdvance(parts[i]) > width && !isDrive(parts[i]) ? anywhere(parts[i]) : parts[i];
        }
        word = joined;
    }
    return words.join(QLatin1Char(' '));
}

void frmPac_InputBox::growBy(double dTwips)
{
    const QRectF label = twipsGeometry(lblInput);
    place(lblInput, label.left(), label.top(), label.width(), label.height() + dTwips);
    for (QWidget* panel : {Shape1, Shape2}) {
        const QRectF r = twipsGeometry(panel);
        place(panel, r.left(), r.top(), r.width(), r.height() + dTwips);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{txtInputBox, cmdOk, cmdCancel, cmdYes, cmdNo, cmdAll,
                                                            cboPac_Input, lstPac_Input})
        moveBy(control, dTwips);
    m_client->resize(m_client->width(), m_client->height() + twipsToPixels(dTwips));
    setHeightTwips(m_height + dTwips);
    growAssistantWindow(dTwips);
}

void frmPac_InputBox::growAssistantWindow(double dTwips)
{
    if (!m_assistant || m_assistantGrowth == 0)
        return;
    // The assistant's window grows along, so that it still reaches behind the box.
    const int before = twipsToPixels(m_assistantGrowth);
    m_assistantGrowth += dTwips;
    m_assistant->setFixedHeight(m_assistant->height() + twipsToPixels(m_assistantGrowth) - before);
}

void frmPac_InputBox::applyYesNoLayout(bool withAll, PacFirst first)
{
    m_first = first;
    setHeightTwips(m_height + 50);
    growAssistantWindow(50);
    Shape1->hide();
    txtInputBox->hide();
    cmdOk->hide();
    cmdCancel->hide();
    moveBy(Shape2, -kLowerPanelRise);
    moveBy(cmdYes, -kLowerPanelRise);
    moveBy(cmdNo, -kLowerPanelRise);
    Shape2->show();
    cmdYes->show();
    cmdNo->show();
    if (withAll) {
        const QRectF yes = twipsGeometry(cmdYes);
        place(cmdYes, yes.left(), yes.top(), 735, yes.height());
        const QRectF no = twipsGeometry(cmdNo);
        place(cmdNo, 1200, no.top(), 615, no.height());
        const QRectF all = twipsGeometry(cmdAll);
        place(cmdAll, all.left(), no.top(), all.width(), all.height());
        cmdAll->show();
    }
    firstButton()->setFocus();
}

QPushButton* frmPac_InputBox::firstButton() const
{
    if (cmdYes->isHidden())
        return cmdOk;
    return m_first == PacFirst::No ? cmdNo : cmdYes;
}

void frmPac_InputBox::enableButtons()
{
    for (QPushButton* button : {cmdYes, cmdNo, cmdOk, cmdAll, cmdCancel})
        button->setEnabled(true);
    // While they waited for the assistant, the buttons could not take the
    // focus the layout gave the first answer; Enter and the letters need it.
    if (!cmdYes->isHidden() && !qobject_cast<QPushButton*>(focusWidget()))
        firstButton()->setFocus();
}

// Grows the width by 150 twips while it is below TargetWidth, then stops;
// the last step may pass TargetWidth.
void frmPac_InputBox::InputBox_Timer_Timer() { m_unfold->tick(); }

double frmPac_InputBox::widthTwips() const { return m_unfold->size(); }

void frmPac_InputBox::answer(const QString& text)
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    PAC().Pac_Answer = text;
    done(QDialog::Accepted);
}

void frmPac_InputBox::cmdYes_Click() { answer(QStringLiteral("Yes")); }
void frmPac_InputBox::cmdNo_Click() { answer(QStringLiteral("No")); }
void frmPac_InputBox::cmdAll_Click() { answer(QStringLiteral("All")); }

void frmPac_InputBox::cmdOk_Click()
{
    if (!cboPac_Input->currentText().isEmpty())
        txtInputBox->setText(cboPac_Input->currentText());
    answer(txtInputBox->text());
}

void frmPac_InputBox::cmdCancel_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    done(QDialog::Rejected);
}

void frmPac_InputBox::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void frmPac_InputBox::Form_Unload()
{
    InputBox_Timer->stop();
    if (m_assistant && m_assistantGrowth != 0)
        m_assistant->setFixedHeight(m_assistant->height() - twipsToPixels(m_assistantGrowth));
    m_assistantGrowth = 0;

    auto& selected = PAC().Pac_ListSelected;
    const int count = std::min(lstPac_Input->count(), int(selected.size()));
    for (int i = 0; i < count; ++i) {
        if (lstPac_Input->item(i)->isSelected())
            selected[i] = lstPac_Input->item(i)->text();
    }
    cboPac_Input->hide();
    lstPac_Input->hide();

    Pac_QuestionBoxUnload();
}

void frmPac_InputBox::FillInputList()
{
    PacHelperState& s = PAC();
    const bool combo = s.Pac_ListStyle == QLatin1String("Combo");
    for (const QString& item : s.Pac_ListItems) {
        if (item.isEmpty())
            continue;
        if (combo) {
            cboPac_Input->addItem(item);
            cboPac_Input->show();
        } else {
            lstPac_Input->addItem(item);
            lstPac_Input->show();
            txtInputBox->setText(QStringLiteral("List"));
        }
    }
    s.Pac_ListSelected = {};
}

void frmPac_InputBox::keyPressEvent(QKeyEvent* event)
{
    // As in the system's own dialogs: while a button has the focus (not the
    // text field), the underlined letter alone answers.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && qobject_cast<QPushButton*>(focusWidget()) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        const QKeySequence withAlt(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
        for (QPushButton* button : {cmdYes, cmdNo, cmdAll, cmdOk, cmdCancel}) {
            if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == withAlt) {
                event->accept();
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void frmPac_InputBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void frmPac_InputBox::place(QWidget* control, double left, double top, double width, double height)
{
    m_twips.insert(control, QRectF(left, top, width, height));
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void frmPac_InputBox::moveBy(QWidget* control, double dTop)
{
    const QRectF r = twipsGeometry(control);
    place(control, r.left(), r.top() + dTop, r.width(), r.height());
}

void frmPac_InputBox::setHeightTwips(double height)
{
    m_height = height;
    resize(width(), twipsToPixels(height));
}

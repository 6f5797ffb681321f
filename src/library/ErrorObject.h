#pragma once
// The one failure type of the file-access layer: a number, the routine that
// failed and a sentence saying what failed.

#include <QString>

#include <exception>
#include <string>

class ErrorObject : public std::exception {
public:
    // The base of application-defined error numbers (hexadecimal 80040000).
    static constexpr qint32 ApplicationError = qint32(0x80040000u);
    // Numbers of the keyed collection's own failures (TGLStrings.Remove).
    static constexpr qint32 InvalidArgument = 5;
    static constexpr qint32 SubscriptOutOfRange = 9;

    ErrorObject(QString source, QString description, qint32 number = ApplicationError)
        : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
          m_what(m_description.toStdString())
    {
    }

    qint32 number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // What went wrong, as the user is told it beside the path concerned:
    // the system's reason where the description carries one ("... Reason:
    // No space left on device"), else the whole description; on one line.
    QString reason() const
    {
        const QString marker = QStringLiteral("Reason: ");
        const qsizetype at = m_description.lastIndexOf(marker);
        QString text = at >= 0 ? m_description.mid(at + marker.size()) : m_description;
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return text.trimmed();
    }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

#include "platform/transcript.h"

namespace platform {

std::unique_ptr<Transcript> Transcript::open(const QString& path, QString* error) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error) {
            *error = file->errorString();
        }
        return nullptr;
    }
    return std::unique_ptr<Transcript>(new Transcript(std::move(file)));
}

QString Transcript::escapeField(const QString& field) {
    QString escaped;
    escaped.reserve(field.size());
    for (QChar c : field) {
        switch (c.unicode()) {
            case '\\':
                escaped += QLatin1String("\\\\");
                break;
            case '\t':
                escaped += QLatin1String("\\t");
                break;
            case '\r':
                escaped += QLatin1String("\\r");
                break;
            case '\n':
                escaped += QLatin1String("\\n");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

QString Transcript::formatLine(const QString& channel, const QString& operation,
                               const QStringList& arguments) {
    QStringList fields{escapeField(channel), escapeField(operation)};
    for (const QString& argument : arguments) {
        fields << escapeField(argument);
    }
    return fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

// Unbuffered and written whole, so a reader of the file sees complete lines at once.
void Transcript::record(const QString& channel, const QString& operation,
                        const QStringList& arguments) {
    file_->write(formatLine(channel, operation, arguments).toUtf8());
}

}  // namespace platform

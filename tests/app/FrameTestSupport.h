#pragma once
// Helpers for the main window's tests: answering the modal boxes and file
// dialogs that the real commands open, and writing small ".sim" files.
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "RecordCodec.h"
#include "SimParameters.h"

// Watches for the next modal dialog of type Dialog and hands it to the
// answer from inside the dialog's own event loop. A command that opens a
// box blocks in exec(), so the answer has to come from there. Scoped: the
// watch ends with the object.
template <class Dialog>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(Dialog*)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }

    bool WasAnswered() const { return m_bAnswered; }

private:
    void Poll()
    {
        auto* pDialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!pDialog) {
            return;
        }
        m_timer.stop();
        m_bAnswered = true;
        m_answer(pDialog);
    }

    std::function<void(Dialog*)> m_answer;
    QTimer m_timer;
    bool m_bAnswered = false;
};

// Notes the text of the next message box and closes it.
class MessageBoxCatcher {
public:
    MessageBoxCatcher()
        : m_answer([this](QMessageBox* pBox) {
              m_strText = pBox->text();
              m_strTitle = pBox->windowTitle();
              pBox->accept();
          })
    {
    }
    bool WasShown() const { return m_answer.WasAnswered(); }
    QString Text() const { return m_strText; }
    QString Title() const { return m_strTitle; }

private:
    QString m_strText;
    QString m_strTitle;
    ModalAnswer<QMessageBox> m_answer;
};

// Triggers a command and answers the file dialog it opens with the path;
// false when no dialog came.
inline bool TriggerWithFileAnswer(QAction* pCommand, const QString& strPath)
{
    ModalAnswer<QFileDialog> answer([&strPath](QFileDialog* pDialog) {
        pDialog->selectFile(strPath);
        static_cast<QDialog*>(pDialog)->accept();
    });
    pCommand->trigger();
    return answer.WasAnswered();
}

inline bool WriteBytes(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool WriteRecord(const QString& strPath, const SimParameters& record)
{
    const auto bytes = RecordCodec::Encode(record);
    return WriteBytes(strPath, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
}

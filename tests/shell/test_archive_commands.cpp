// The "Pliki" menu on the simulated desktop: archive, restore and new documents, with the
// file dialogs and the message boxes answered by the test.

#include "archive/document_archive.h"
#include "shell/progress_form.h"
#include "tests/shell/form_fixture.h"
#include "tests/widgets/message_box_answerer.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace simulated_shell;

namespace {

// Answers the next file dialog of the given name: fills in a path and accepts, or
// cancels when the path is empty; remembers how the dialog looked.
class FileDialogAnswerer final : public QObject
{
public:
    struct Seen
    {
        QString objectName;
        QString directory;
        QString fileName; // as proposed in the name field
        QStringList filters;
        QString defaultSuffix;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    };

    // The timer starts in the constructor, so the answerer must exist before the action that opens
    // the dialog. It polls every 10 ms while the dialog runs its own modal event loop, and stops
    // polling when the answerer goes out of scope.
    FileDialogAnswerer(const QString &objectName, const QString &answer)
        : m_objectName(objectName)
        , m_answer(answer)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &FileDialogAnswerer::poll);
        m_timer.start();
    }
    // A test that creates an answerer fails here, when the answerer leaves scope, if no file
    // dialog was seen by then.
    ~FileDialogAnswerer() override
    {
        if (!m_seen)
            ADD_FAILURE() << "no file dialog " << m_objectName.toStdString() << " appeared";
    }

    // Stays empty until a visible file dialog has been answered, so tests assert on it before
    // reading its fields.
    const std::optional<Seen> &seen() const { return m_seen; }

private:
    void poll()
    {
        // Only the topmost modal widget is looked at. A file dialog hidden under another modal box
        // is not answered until that box is gone.
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            // A box of Qt's own (the dialog's "file not found", say) would wait forever.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
                box->reject();
            }
            return;
        }
        // A modal file dialog that is not yet shown is left for a later poll.
        if (!dialog->isVisible())
            return;
        // After the answer, polls only count. After 200 polls of 10 ms each, about two seconds,
        // the dialog is rejected so the test fails instead of hanging in the modal loop.
        if (m_seen) {
            if (++m_pollsSinceAnswer > 200) {
                ADD_FAILURE() << "the file dialog did not take the answer";
                dialog->reject();
            }
            return;
        }
        // The snapshot is taken from the name field and the dialog before selectFile changes them.
        // Without that child, the proposed name is recorded as empty.
        auto *nameField = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        m_seen = Seen { dialog->objectName(), dialog->directory().absolutePath(),
            nameField ? nameField->text() : QString(), dialog->nameFilters(), dialog->defaultSuffix(),
            dialog->acceptMode(), dialog->fileMode() };
        EXPECT_EQ(dialog->objectName(), m_objectName);
        // An empty answer cancels, as shouldKeepTheSetWhenTheNamedArchiveIsNotChosen uses it.
        if (m_answer.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name field, as a person would; the dialog's own checks are
        // not what these tests are about.
        dialog->selectFile(m_answer);
        if (nameField)
            nameField->setText(m_answer);
        // Checks that the dialog's selection is exactly the answer, so the command reads the path
        // the test gave.
        EXPECT_EQ(dialog->selectedFiles().value(0), m_answer);
        // Calling QDialog::done directly skips QFileDialog::accept, so none of its existence or
        // overwrite checks run and none of its boxes appear.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    }

    QString m_objectName;
    QString m_answer;
    std::optional<Seen> m_seen;
    int m_pollsSinceAnswer = 0;
    QTimer m_timer;
};

// Types a name into the save dialog and presses Enter, as a person would; when the
// dialog is still there afterwards, cancels it and remembers that it stayed.
class SaveDialogTyper final : public QObject
{
public:
    // Types one name for the whole life of the object; later dialogs are left alone.
    explicit SaveDialogTyper(const QString &typed)
        : m_typed(typed)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &SaveDialogTyper::poll);
        m_timer.start();
    }

    // True once the name has been taken out of m_typed, that is, typed into a dialog.
    bool typed() const { return m_typed.isEmpty(); }
    bool stayed() const { return m_stayed; }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // m_busy stops re-entry. keyClick can lead to a warning box with its own event loop, and
        // this timer keeps firing inside it. Without the guard, poll would act on the same dialog
        // again.
        if (!dialog || !dialog->isVisible() || m_busy)
            return;
        m_busy = true;
        if (!m_typed.isEmpty()) {
            auto *nameField = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            ASSERT_NE(nameField, nullptr);
            // std::exchange empties m_typed, so the name is typed only once and later polls do
            // nothing.
            nameField->setText(std::exchange(m_typed, QString()));
            // Enter in the name field: the dialog's own accept, with the checks it makes.
            QTest::keyClick(nameField, Qt::Key_Return);
            // If the dialog is still visible after Enter, it refused the name. Rejecting it lets
            // the command return so the test can finish.
            m_stayed = dialog->isVisible();
            if (m_stayed)
                dialog->reject();
        }
        m_busy = false;
    }

    QString m_typed;
    bool m_stayed = false;
    bool m_busy = false;
    QTimer m_timer;
};

// Presses "&Anuluj" of the n-th progress window that shows.
class ProgressCanceller final : public QObject
{
public:
    // The window number counts from 1 in the order the progress windows show; the comment in
    // shouldTellACancelInANoticeSayingWhatWasKept lists what each one does.
    explicit ProgressCanceller(int window)
        : m_window(window)
    {
        // An interval of 0 polls on every pass of the event loop, so even a progress window that
        // is shown only briefly is seen.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &ProgressCanceller::poll);
        m_timer.start();
    }

    int windowsSeen() const { return m_seen; }

private:
    void poll()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *progress = qobject_cast<TProgressForm *>(window);
            if (!progress || !progress->isVisible())
                continue;
            // Each window is counted once, when it first differs from m_last. The QPointer turns
            // null when its form is destroyed, so a new form counts as new, while a form hidden
            // and shown again does not count twice.
            if (progress != m_last.data()) {
                m_last = progress;
                ++m_seen;
                // Only the window whose count equals m_window gets the click. For example, with 3
                // the first two windows run through untouched.
                if (m_seen == m_window)
                    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
            }
        }
    }

    int m_window;
    int m_seen = 0;
    QPointer<TProgressForm> m_last;
    QTimer m_timer;
};

// The name filters, in this order, that both the save and the open archive dialogs are expected to
// offer.
const QStringList kFilters { u"pliki archiwum (*.rga)"_s, u"wszystkie pliki (*)"_s };

class ArchiveCommands : public FormMainFixture
{
protected:
    // Installs all the programs with closeAfterMs set to 100.
    // shouldStopAndNameTheProgramThatDoesNotClose reinstalls them with kNever to get a program
    // that does not close.
    void SetUp() override
    {
        installAll({ .closeAfterMs = 100 });
        create();
    }

    // Each document file gets the line "<name> <tag>". tagged() builds the same lines, so
    // documents() == tagged(tag) tells which set is on disk.
    void writeDocuments(const QByteArray &tag)
    {
        for (const QString &name : DocumentArchive::DocumentFiles()) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8() + ' ' + tag);
        }
    }

    // Files that cannot be opened are skipped, so an empty list means that none of the document
    // files exists.
    QStringList documents() const
    {
        QStringList lines;
        for (const QString &name : DocumentArchive::DocumentFiles()) {
            QFile file(path(name));
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromUtf8(file.readAll());
        }
        return lines;
    }

    QStringList tagged(const QString &tag) const
    {
        QStringList lines;
        for (const QString &name : DocumentArchive::DocumentFiles())
            lines << name + u' ' + tag;
        return lines;
    }

    // Uses the external unzip tool. -Z1 prints one entry name per line, in the order stored in the
    // archive. If the tool is missing or fails, the list comes back empty and the comparison
    // fails.
    static QStringList zipNames(const QString &archive)
    {
        QProcess unzip;
        unzip.start(u"unzip"_s, { u"-Z1"_s, archive });
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Text and buttons of each box, one line per box.
    static QStringList boxes(const MessageBoxAnswerer &answerer)
    {
        QStringList lines;
        for (const MessageBoxAnswerer::SeenBox &box : answerer.seen())
            lines << u"[%1] %2 (%3)"_s.arg(box.caption, box.text, box.buttonNames.join(u','));
        return lines;
    }

    // "Archiwizuj" into `archive`, its closing notice answered.
    void archiveThroughTheMenu(const QString &archive)
    {
        // Both answerers are created before the trigger because they work by polling inside the
        // command's modal loops. They end with this function, so a missing save dialog fails here.
        FileDialogAnswerer dialog(u"SaveArchiwumDialog"_s, archive);
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::OK);
        action(u"menuArchiwizuj"_s)->trigger();
    }

    QString archiveFolder() const { return path(u"Archiwum"_s); }
    // The safety copy that the restore and the new-documents commands write. Tests list its
    // entries with unzip.
    QString safety() const { return path(u"Archiwum/kopia_bezpieczeństwa.rga"_s); }
};

// The question for restoring an ordinary archive. The \r\n breaks are part of the expected text.
// The safety copy gets the shorter question checked in shouldAskTheShortQuestionForTheSafetyCopy.
const QString kQuestionArchive
    = u"Czy na pewno chcesz zastąpić aktualne dokumenty danymi z archiwizacji ?\r\n\r\n"
      "Dotychczasowe dokumenty zostaną zachowane\r\nw pliku 'kopia_bezpieczeństwa'."_s;

TEST_F(ArchiveCommands, shouldOfferTheThreeCommandsInThePlikiMenu)
{
    for (const QString &name : { u"menuArchiwizuj"_s, u"menuOdtworzZArchiwum"_s, u"menuNoweDokumenty"_s })
        EXPECT_TRUE(action(name)->isEnabled()) << name.toStdString();
    EXPECT_EQ(action(u"menuArchiwizuj"_s)->text(), u"&Archiwizuj dokumenty PZ, RW i ZW"_s);
    EXPECT_EQ(action(u"menuOdtworzZArchiwum"_s)->text(), u"&Odtwórz zarchiwizowane dokumenty"_s);
    EXPECT_EQ(action(u"menuNoweDokumenty"_s)->text(), u"&Nowe dokumenty PZ, RW i ZW"_s);
}

TEST_F(ArchiveCommands, shouldProposeTodaysNameInTheArchiveFolderAndArchiveAfterClosingTheProgram)
{
    writeDocuments("v1");
    // PZ runs embedded, so the archive command has to close it before it reads the files.
    const WindowHandle pz = runEmbedded(desktop, DocumentKind::PZ, appDir);
    ASSERT_NE(pz, 0u);
    const QString chosen = archiveFolder() + u"/moje.rga"_s;
    FileDialogAnswerer dialog(u"SaveArchiwumDialog"_s, chosen);
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);

    action(u"menuArchiwizuj"_s)->trigger();

    ASSERT_TRUE(dialog.seen());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(dialog.seen()->directory, QDir(archiveFolder()).absolutePath());
    // The proposed name is "archiwum" followed by today's date in yyyy-MM-dd form, with the .rga
    // suffix.
    EXPECT_EQ(dialog.seen()->fileName, u"archiwum%1.rga"_s.arg(today.toString(u"yyyy-MM-dd"_s)));
    EXPECT_EQ(dialog.seen()->filters, kFilters);
    EXPECT_EQ(dialog.seen()->defaultSuffix, u"rga"_s);
    EXPECT_EQ(dialog.seen()->acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(messages(desktop).size(), 1);
    // The only message posted is PZ's close request, and it came before the files were read.
    EXPECT_TRUE(messages(desktop).first().endsWith(u"PZ close"_s)) << "closed before the files were read";
    EXPECT_EQ(boxes(answerer), QStringList({ u"[mini Brevik] Dokumenty zostały zarchiwizowane. (OK)"_s }));
    // The archive holds exactly the document files, in the order DocumentFiles gives them.
    EXPECT_EQ(zipNames(chosen), DocumentArchive::DocumentFiles());
}

TEST_F(ArchiveCommands, shouldRestoreAfterTheQuestionAndKeepTheCurrentDocumentsInTheSafetyCopy)
{
    writeDocuments("archived");
    archiveThroughTheMenu(archiveFolder() + u"/a.rga"_s);
    // Archived with the "archived" tag, then rewritten as "current", so the test can tell which
    // set a restore leaves on disk.
    writeDocuments("current");
    FileDialogAnswerer dialog(u"OpenArchiwumDialog"_s, archiveFolder() + u"/a.rga"_s);
    MessageBoxAnswerer answerer;
    // Answers are given in the order the boxes appear: Yes to the question, then OK to the closing
    // notice.
    answerer.click(ModalResult::Yes).click(ModalResult::OK);

    action(u"menuOdtworzZArchiwum"_s)->trigger();

    ASSERT_TRUE(dialog.seen());
    EXPECT_EQ(dialog.seen()->fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.seen()->filters, kFilters);
    EXPECT_EQ(boxes(answerer),
        QStringList({ u"[Potwierdzenie] %1 (Yes,No)"_s.arg(kQuestionArchive),
            u"[mini Brevik] Dokumenty zostały odtworzone. (OK)"_s }));
    EXPECT_EQ(documents(), tagged(u"archived"_s));
    // Only the entry names of the safety copy are checked, not what they contain.
    EXPECT_EQ(zipNames(safety()), DocumentArchive::DocumentFiles());
}

TEST_F(ArchiveCommands, shouldChangeNothingWhenTheQuestionIsAnsweredNo)
{
    writeDocuments("current");
    archiveThroughTheMenu(archiveFolder() + u"/a.rga"_s);
    FileDialogAnswerer dialog(u"OpenArchiwumDialog"_s, archiveFolder() + u"/a.rga"_s);
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::No);

    action(u"menuOdtworzZArchiwum"_s)->trigger();

    // The question is the only box. The absence of a safety copy shows that nothing was done after
    // No.
    EXPECT_EQ(answerer.seen().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(safety()));
    EXPECT_EQ(documents(), tagged(u"current"_s));
}

// An archive the program was started with (a double click on the file) is offered with
// the question of "Odtwórz": nothing without "Tak".
TEST_F(ArchiveCommands, shouldOfferAnArchiveOpenedWithTheProgramOnlyAfterTheQuestion)
{
    writeDocuments("archived");
    archiveThroughTheMenu(archiveFolder() + u"/a.rga"_s);
    writeDocuments("current");
    {
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::No);
        // Called directly, as for an archive given at start, so no file dialog opens and none is
        // answered.
        form->offerArchiveRestore(archiveFolder() + u"/a.rga"_s);
        EXPECT_EQ(boxes(answerer), QStringList({ u"[Potwierdzenie] %1 (Yes,No)"_s.arg(kQuestionArchive) }));
        EXPECT_EQ(documents(), tagged(u"current"_s));
        EXPECT_FALSE(QFileInfo::exists(safety()));
    }
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::Yes).click(ModalResult::OK);

    form->offerArchiveRestore(archiveFolder() + u"/a.rga"_s);

    EXPECT_EQ(boxes(answerer),
        QStringList({ u"[Potwierdzenie] %1 (Yes,No)"_s.arg(kQuestionArchive),
            u"[mini Brevik] Dokumenty zostały odtworzone. (OK)"_s }));
    EXPECT_EQ(documents(), tagged(u"archived"_s));
    EXPECT_EQ(zipNames(safety()), DocumentArchive::DocumentFiles());
}

TEST_F(ArchiveCommands, shouldNameAMissingArchiveOpenedWithTheProgramWithoutAsking)
{
    writeDocuments("current");
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);

    form->offerArchiveRestore(archiveFolder() + u"/nie_ma.rga"_s);

    // A missing file gives a single box naming it, and no confirmation is asked.
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_TRUE(answerer.seen().first().text.contains(u"nie_ma.rga"_s))
        << boxes(answerer).join(u'\n').toStdString();
    EXPECT_NE(answerer.seen().first().caption, u"Potwierdzenie"_s);
    EXPECT_EQ(documents(), tagged(u"current"_s));
}

TEST_F(ArchiveCommands, shouldAskTheShortQuestionForTheSafetyCopy)
{
    writeDocuments("safe");
    {
        MessageBoxAnswerer answerer;
        // Yes to create, No to a named archive, OK to the safety-copy notice, OK to the done
        // notice. This leaves a safety copy holding the "safe" set and empties the documents.
        answerer.click(ModalResult::Yes).click(ModalResult::No).click(ModalResult::OK).click(ModalResult::OK);
        action(u"menuNoweDokumenty"_s)->trigger();
    }
    // The restore then opens the safety copy itself, which selects the shorter question.
    FileDialogAnswerer dialog(u"OpenArchiwumDialog"_s, safety());
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::Yes).click(ModalResult::OK);

    action(u"menuOdtworzZArchiwum"_s)->trigger();

    EXPECT_EQ(boxes(answerer).first(),
        u"[Potwierdzenie] Czy na pewno chcesz zastąpić aktualne dokumenty danymi z kopii bezpieczeństwa ? (Yes,No)"_s);
    EXPECT_EQ(documents(), tagged(u"safe"_s));
}

TEST_F(ArchiveCommands, shouldStartANewSetAfterTheSafetyCopyWhenAnsweredYesThenNo)
{
    writeDocuments("current");
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::Yes).click(ModalResult::No).click(ModalResult::OK).click(ModalResult::OK);

    action(u"menuNoweDokumenty"_s)->trigger();

    EXPECT_EQ(boxes(answerer),
        QStringList({ u"[Potwierdzenie] Czy na pewno utworzyć nowe dokumenty ? (Yes,No)"_s,
            u"[Potwierdzenie] Czy dokonać archiwizacji istniejących dokumentów do osobnego pliku\r\no "
            u"podanej przez "
            "Ciebie nazwie ? (Yes,No)"_s,
            u"[mini Brevik] Istniejące dokumenty zostaną automatycznie zapisane do pliku:\r\n\r\n "
            "kopia_bezpieczeństwa.rga (OK)"_s,
            u"[mini Brevik] Nowe dokumenty zostały utworzone. (OK)"_s }));
    // An empty list means no document file is left, because documents() skips missing files.
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(zipNames(safety()), DocumentArchive::DocumentFiles());
}

TEST_F(ArchiveCommands, shouldKeepTheSetWhenTheNamedArchiveIsNotChosen)
{
    writeDocuments("current");
    FileDialogAnswerer dialog(u"SaveArchiwumDialog"_s, QString());
    MessageBoxAnswerer answerer;
    // Yes to a new set, Yes to a named archive. The save dialog is then cancelled, and 418 shows
    // that no further box follows.
    answerer.click(ModalResult::Yes).click(ModalResult::Yes);

    action(u"menuNoweDokumenty"_s)->trigger();

    EXPECT_EQ(answerer.seen().size(), 2);
    EXPECT_EQ(documents(), tagged(u"current"_s));
}

TEST_F(ArchiveCommands, shouldLeaveTheSetInPlaceWhenTheFileIsNoZipArchive)
{
    writeDocuments("current");
    // The archive folder may not exist yet. The file gets the .rga suffix but holds plain text.
    QDir().mkpath(archiveFolder());
    QFile letter(archiveFolder() + u"/list.rga"_s);
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.write("To nie jest archiwum.");
    letter.close();
    FileDialogAnswerer dialog(u"OpenArchiwumDialog"_s, letter.fileName());
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::Yes).click(ModalResult::OK);

    action(u"menuOdtworzZArchiwum"_s)->trigger();

    // The error text comes in English and names the file by its absolute path.
    EXPECT_EQ(boxes(answerer).last(),
        u"[Błąd] \"%1\"\nis not a valid Zip file. (OK)"_s.arg(
            QFileInfo(letter.fileName()).absoluteFilePath()));
    EXPECT_EQ(documents(), tagged(u"current"_s));
}

TEST_F(ArchiveCommands, shouldStopAndNameTheProgramThatDoesNotClose)
{
    // Overrides SetUp's programs with ones that never close after being asked. ZW then runs
    // embedded.
    installAll({ .closeAfterMs = kNever });
    writeDocuments("current");
    runEmbedded(desktop, DocumentKind::ZW, appDir);
    MessageBoxAnswerer answerer;
    // Four answers are queued, but the command stops at the error, so only the last box is
    // checked.
    answerer.click(ModalResult::Yes).click(ModalResult::No).click(ModalResult::OK).click(ModalResult::OK);

    action(u"menuNoweDokumenty"_s)->trigger();

    EXPECT_EQ(boxes(answerer).last(),
        u"[Błąd] Program dokumentów ZW nie zamknął się. Zamknij go i spróbuj jeszcze raz.\n"
        "Dokumenty nie zostały zmienione. (OK)"_s);
    EXPECT_EQ(documents(), tagged(u"current"_s));
    EXPECT_FALSE(QFileInfo::exists(safety()));
    // After the error the window is usable again.
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(ArchiveCommands, shouldKeepTheUserInTheSaveDialogUntilTheFolderExists)
{
    writeDocuments("current");
    runEmbedded(desktop, DocumentKind::PZ, appDir);
    const QString missing = path(u"nie_ma/takiego/folderu"_s);
    // A name in a folder that does not exist, typed as a person would.
    SaveDialogTyper typer(missing + u"/a.rga"_s);
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);

    action(u"menuArchiwizuj"_s)->trigger();

    EXPECT_TRUE(typer.typed());
    EXPECT_TRUE(typer.stayed()) << "the dialog is still open after the name was refused";
    EXPECT_EQ(boxes(answerer),
        QStringList(
            { u"[Ostrzeżenie] Folder „%1” nie istnieje.\nWybierz istniejący folder. (OK)"_s.arg(missing) }));
    // No close was posted, because the name was refused before any program was asked to close.
    EXPECT_TRUE(messages(desktop).isEmpty()) << "no document program was closed";
    EXPECT_EQ(documents(), tagged(u"current"_s));
}

// A cancel is the clerk's choice: a notice, not an error; it says what was already written.
TEST_F(ArchiveCommands, shouldTellACancelInANoticeSayingWhatWasKept)
{
    writeDocuments("archived");
    archiveThroughTheMenu(archiveFolder() + u"/a.rga"_s);
    struct Case
    {
        int window; // 1: the safety copy is written, 2: read back, 3: the archive extracted
        QString notice;
        bool safetyCopyWritten;
    };
    // Window 2 has no case here. Window 1 cancels before the safety copy exists; window 3 cancels
    // after it was written.
    const Case cases[] = {
        { 1, u"Odtwarzanie przerwano. Dokumenty i kopia bezpieczeństwa nie zostały zmienione."_s, false },
        { 3,
            u"Odtwarzanie przerwano. Dokumenty nie zostały zmienione, a ich kopię zapisano w pliku „%1”."_s
                .arg(safety()),
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // Removed at the start of each round, so the existence check at 515 reflects only that
        // round.
        QFile::remove(safety());
        writeDocuments("current");
        FileDialogAnswerer dialog(u"OpenArchiwumDialog"_s, archiveFolder() + u"/a.rga"_s);
        // A new canceller each round, counting windows from zero again.
        ProgressCanceller canceller(c.window);
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::Yes).click(ModalResult::OK);

        action(u"menuOdtworzZArchiwum"_s)->trigger();

        ASSERT_EQ(answerer.seen().size(), 2);
        const MessageBoxAnswerer::SeenBox &notice = answerer.seen().at(1);
        EXPECT_EQ(notice.caption, u"mini Brevik"_s);
        // The notice is Custom, not Error, in line with the cancel being the clerk's choice.
        EXPECT_EQ(notice.kind, MessageKind::Custom);
        EXPECT_EQ(notice.text, c.notice);
        EXPECT_EQ(documents(), tagged(u"current"_s));
        EXPECT_EQ(QFileInfo::exists(safety()), c.safetyCopyWritten);
    }
}

TEST_F(ArchiveCommands, shouldShowTheComponentsOwnBoxesWithTheInformationIcon)
{
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);
    form->ZipArchiwum().OpenArchive(path(u"pusty.rga"_s));
    // Clearing FileSpecs leaves Add with nothing to add, so it returns 0 and shows the component's
    // own box.
    form->ZipArchiwum().FileSpecs.clear();

    EXPECT_EQ(form->ZipArchiwum().Add(), 0);

    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen().first().caption, u"mini Brevik"_s);
    EXPECT_EQ(answerer.seen().first().text, u"No files have been selected."_s);
    EXPECT_EQ(answerer.seen().first().kind, MessageKind::Information);
    EXPECT_TRUE(answerer.seen().first().hasIcon);
}

TEST_F(ArchiveCommands, shouldRemoveWhatAKilledCommandLeftWhenTheShellStarts)
{
    writeDocuments("current");
    QDir().mkpath(archiveFolder());
    const QString staged = path(u".pz.tbl.Ab12Cd"_s);
    const QString archiveBegun = archiveFolder() + u"/.kopia_bezpieczeństwa.rga.Xy34Zw"_s;
    // This file shares the .pz.tbl. prefix with the first one but is expected to survive the
    // start.
    const QString notOurs = path(u".pz.tbl.kopia"_s);
    for (const QString &file : { staged, archiveBegun, notOurs }) {
        QFile leftover(file);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    // Destroying the window and creating a new one repeats the shell's start, which does the
    // cleanup.
    form.reset();

    create();

    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_FALSE(QFileInfo::exists(archiveBegun));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_EQ(documents(), tagged(u"current"_s));
}

} // namespace

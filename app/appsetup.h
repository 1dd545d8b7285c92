#pragma once

#include <QString>

class QApplication;
class QCoreApplication;
class QTranslator;

// The start-up steps shared by the program and its tests: names, style,
// settings, translation and style sheet.
namespace AppSetup {

enum class Language { English = 0, Polish = 1 };

// Application and organization names, version "2.3.5" and the "Fusion" style.
//
// The locale codec is left as the system sets it (UTF-8 on every current
// Linux): Qt takes file names, command-line arguments and terminal output
// through that codec, so switching it to Latin-2 would mangle a file named
// "Scena główna.cfg707" and make names outside Latin-2 impossible to save.
// The texts a dimmer stores (names, labels) are converted by the payload
// codecs themselves and kept to ASCII by the editor; nothing else needs
// Latin-2.
void configureApplication(QApplication &app);

// The language a stored `Language` value selects: only its low byte counts
// (1 Polish, anything else English), so 257 also means Polish.
Language languageFromSetting(int value);
// The stored `Language` value (0 when absent).
int storedLanguage();

// Loads the Polish catalogue into `appTranslator` and, when the system has
// it, Qt's own catalogue (standard buttons: Tak/Nie) into `qtTranslator`,
// when `language` is Polish. Both translators are installed in every case
// (an empty translator translates nothing).
void installTranslators(QCoreApplication &app, Language language, QTranslator &appTranslator,
                        QTranslator &qtTranslator);

// The filled style sheet applied to the whole application.
void applyStyleSheet(QApplication &app);

} // namespace AppSetup

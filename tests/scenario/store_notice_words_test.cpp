// Each of the store's notices says its own words in each language. The words are written out
// here rather than looked up through the mapping that picks them, so that a notice showing
// another notice's text, or another language's, is caught.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/core.h"
#include "persistence/settings_keys.h"
#include "platform/headless/headless_session.h"
#include "platform/store/memory_preference_store.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

struct NoticeWords {
  StoreNotice notice;
  // In the order of the language list: English, German, Spanish, French, Italian, Portuguese,
  // Russian.
  std::array<const char*, 7> words;
};

const NoticeWords kNotices[] = {
    {StoreNotice::kSaveFailed,
     {"The match could not be saved – trying again",
      "Speichern fehlgeschlagen – neuer Versuch folgt",
      "No se pudo guardar la partida – se volverá a intentar",
      "La partie n'a pas pu être enregistrée – nouvel essai",
      "Impossibile salvare la partita – si riproverà",
      "Não foi possível salvar a partida – nova tentativa",
      "Не удалось сохранить игру – попробуем ещё раз"}},
    {StoreNotice::kReadOnly,
     {"Read-only save file – changes will be lost",
      "Spielstand schreibgeschützt – Änderungen gehen verloren",
      "Partida guardada de solo lectura – se perderán los cambios",
      "Sauvegarde en lecture seule – les changements seront perdus",
      "Salvataggio di sola lettura – le modifiche andranno perse",
      "Dados salvos somente leitura – as alterações serão perdidas",
      "Сохранение только для чтения – изменения пропадут"}},
    {StoreNotice::kNewerVersion,
     {"Saved by a newer version – nothing is saved",
      "Von einer neueren Version gespeichert – nichts wird gesichert",
      "Guardado por una versión más reciente – no se guarda nada",
      "Enregistré par une version plus récente – rien n'est gardé",
      "Salvato da una versione più recente – non si salva nulla",
      "Salvo por uma versão mais nova – nada será salvo",
      "Сохранено более новой версией – ничего не сохраняется"}},
    {StoreNotice::kNoDataFolder,
     {"No folder for saved data – nothing is saved",
      "Kein Ordner für Spieldaten – es wird nichts gespeichert",
      "No hay carpeta para los datos – no se guarda nada",
      "Aucun dossier pour les données – rien n'est enregistré",
      "Nessuna cartella per i dati – non si salva nulla",
      "Sem pasta para os dados – nada será salvo", "Нет папки для данных – ничего не сохраняется"}},
    {StoreNotice::kNotKept,
     {"Saved data cannot be used – nothing is saved",
      "Spieldaten nicht nutzbar – es wird nichts gespeichert",
      "No se pueden usar los datos – no se guarda nada",
      "Données inutilisables – rien n'est enregistré", "Dati non utilizzabili – non si salva nulla",
      "Não é possível usar os dados – nada será salvo",
      "Данные недоступны – ничего не сохраняется"}},
    {StoreNotice::kRefusedByHost,
     {"The browser keeps no data – nothing is saved",
      "Browser ohne Speicher – nichts wird gespeichert",
      "Navegador sin almacenamiento – nada se guarda",
      "Navigateur sans stockage – rien n'est enregistré",
      "Il browser non conserva dati – non si salva nulla",
      "O navegador não guarda dados – nada será salvo",
      "Браузер ничего не хранит – сохранений нет"}},
};

// The line on the given screen of a game whose store has `notice` to say, in `language`.
std::string LineOn(int screen, StoreNotice notice, int language) {
  MemoryPreferenceStore store(notice);
  StoreLanguageIndex(store, language);
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.store = &store;
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(std::move(options));
  session.LoadScreen(screen);
  session.RunFrames(2);
  const GameObject* line = session.engine().FindPath("StoreNotice/Line");
  if (line == nullptr || !line->ActiveInHierarchy()) return "(no line)";
  return line->FindChild("Text")->text()->Text();
}

TEST(StoreNoticeWords, EachNoticeSaysItsOwnWordsInEachLanguage) {
  for (const NoticeWords& expected : kNotices) {
    for (int language = 0; language < static_cast<int>(Core::_languages.size()); ++language) {
      EXPECT_EQ(LineOn(0, expected.notice, language), expected.words[static_cast<size_t>(language)])
          << Core::_languages[static_cast<size_t>(language)];
    }
  }
}

// The match screen brings the line too; one language is enough to see that it is the same one.
TEST(StoreNoticeWords, TheMatchScreenSaysTheSameWords) {
  for (const NoticeWords& expected : kNotices) {
    EXPECT_EQ(LineOn(2, expected.notice, 6), expected.words[6]);
  }
}

}  // namespace
}  // namespace homeward

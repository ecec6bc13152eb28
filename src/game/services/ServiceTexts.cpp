/*
 * Looks up a fixed text by two indexes: the enum value picks the row and the language code picks
 * the column. The table is built on the first lookup and then kept, so later lookups only index
 * into it and hand out references to its strings. Row order must match ServiceText and column
 * order must match SERVICE_LANGUAGES, because nothing but position ties them together.
 */
#include "game/services/ServiceTexts.h"

#include <array>

namespace game {
namespace {

// One row per text: English, Japanese, Korean, French, Traditional Chinese.
using Row = std::array<std::string, 5>;

// Sized by ServiceText::COUNT, so a surplus row does not compile, but a forgotten one does and
// leaves empty strings at the end. A new text needs its enum value and its row at the same
// position, or the texts after it shift.
const std::array<Row, static_cast<size_t>(ServiceText::COUNT)>& Table() {
    static const std::array<Row, static_cast<size_t>(ServiceText::COUNT)> table = {{
        {"Ad", "広告", "광고", "Publicité", "廣告"},
        {"Reward in {0} s", "あと{0}秒で報酬", "{0}초 후 보상", "Récompense dans {0} s", "{0} 秒後獲得獎勵"},
        {"Reward earned. Close to collect it.", "報酬を獲得しました。閉じて受け取りましょう。",
         "보상을 받았습니다. 닫고 받으세요.", "Récompense gagnée. Fermez pour la recevoir.",
         "已獲得獎勵。關閉即可領取。"},
        {"Close", "閉じる", "닫기", "Fermer", "關閉"},
        {"Your privacy", "プライバシーについて", "개인정보 보호", "Votre vie privée", "您的隱私"},
        {"Nerilo can send anonymous usage events (which buttons are used, whether an ad loaded) to our "
         "server to help us improve the aquarium. Nothing that identifies you or your device is sent. "
         "Everything is also kept on this device, where you can read it.",
         "Neriloは、アクアリウムの改善のため、匿名の利用イベント（使われたボタン、広告が読み込まれたか"
         "など）をサーバーに送信できます。あなたや端末を特定する情報は送信しません。記録はこの端末にも"
         "保存され、いつでも読むことができます。",
         "Nerilo는 수족관을 개선하기 위해 익명의 사용 이벤트(사용한 버튼, 광고 로드 여부 등)를 서버로 보낼 "
         "수 있습니다. 사용자나 기기를 식별하는 정보는 보내지 않습니다. 모든 기록은 이 기기에도 저장되며 "
         "언제든지 읽을 수 있습니다.",
         "Nerilo peut envoyer à notre serveur des événements d'utilisation anonymes (boutons utilisés, "
         "chargement d'une publicité) pour nous aider à améliorer l'aquarium. Rien qui vous identifie, vous "
         "ou votre appareil, n'est envoyé. Tout est aussi gardé sur cet appareil, où vous pouvez le lire.",
         "Nerilo 可以將匿名的使用事件（使用了哪些按鈕、廣告是否載入）傳送到我們的伺服器，協助我們改善水族"
         "箱。不會傳送任何可識別您或您裝置的資訊。所有紀錄也會保存在此裝置上，您可以隨時查看。"},
        {"Allow", "許可する", "허용", "Autoriser", "允許"},
        {"Don't allow", "許可しない", "허용 안 함", "Refuser", "不允許"},
        {"Zorvik", "Zorvik", "Zorvik", "Zorvik", "Zorvik"},
        {"A quiet night sky to explore, one star at a time.", "静かな夜空を、星をひとつずつ。",
         "조용한 밤하늘을 별 하나씩 탐험하세요.", "Un ciel de nuit paisible à explorer, étoile après étoile.",
         "一次一顆星，探索寧靜的夜空。"},
        {"Kelmar", "Kelmar", "Kelmar", "Kelmar", "Kelmar"},
        {"Grow a little garden in a glass jar.", "ガラスびんの中で小さな庭を育てよう。",
         "유리병 속 작은 정원을 가꿔 보세요.", "Faites pousser un petit jardin dans un bocal.",
         "在玻璃瓶裡種一座小花園。"},
        {"A tip for your tank", "水槽のヒント", "수조 팁", "Un conseil pour votre aquarium", "水族箱小提示"},
        {"Feed once a day until the fish are full: the first full feeding of each day pays a bonus.",
         "1日1回、魚が満腹になるまでエサをあげましょう。毎日最初の満腹でボーナスがもらえます。",
         "하루에 한 번 물고기가 배부를 때까지 먹이를 주세요. 매일 처음 배부르게 먹이면 보너스를 받습니다.",
         "Nourrissez une fois par jour jusqu'à satiété : le premier repas complet de chaque jour rapporte "
         "un bonus.",
         "每天餵食一次直到魚吃飽：每天第一次餵飽可獲得獎勵。"},
        {"Our other apps", "ほかのアプリ", "다른 앱", "Nos autres applis", "我們的其他應用程式"},
    }};
    return table;
}

// Matches the whole code exactly, case included, so "zh" or "fr-FR" lands in column 0, the English
// one, just as an empty code does.
size_t Column(const std::string& language) {
    for (size_t i = 0; i < std::size(SERVICE_LANGUAGES); ++i) {
        if (language == SERVICE_LANGUAGES[i]) {
            return i;
        }
    }
    return 0;
}

} // namespace

// AdClose with "fr" reads row 3, column 3: "Fermer". A {0} comes back as it stands, for the caller
// to fill in. COUNT is not a text and would index past the last row.
const std::string& GetServiceText(ServiceText text, const std::string& language) {
    return Table()[static_cast<size_t>(text)][Column(language)];
}

} // namespace game

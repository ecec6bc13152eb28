// Fish names by fish type id (0 to 34), in the columns ja, en, ko, fr, zh-Hant.

#include "game/text/LanguageHelper.h"

#include <iterator>
#include <string_view>

namespace game {
namespace {

// The position of a row is the fish type id. The numbers in the comments are for the reader only,
// so a row inserted in the middle renames every fish after it. A row with fewer than five names
// still compiles and leaves its last columns empty.
constexpr std::array<std::string_view, LANGUAGE_COUNT> FISH_NAMES[] = {
    /* 0 */ {"ネオンテトラ", "Neon Tetra", "네온 테트라", "Tétra néon", "日光燈"},
    /* 1 */ {"カージナルテトラ", "Cardinal Tetra", "추기경 테트라", "Tétra cardinal", "紅蓮燈"},
    /* 2 */ {"グローライトテトラ", "Glow Light Neon Tetra", "글로라이트 테트라", "Néon rose", "紅燈管"},
    /* 3 */ {"グリーンネオンテトラ", "Green Neon Tetra", "그린 네온 테트라", "Faux néon", "綠蓮燈"},
    /* 4 */ {"アルビノネオンテトラ", "Albino Neon Tetra", "알비노 네온 테트라", "Néon albinos", "白化日光燈"},
    /* 5 */ {"ラスボラエスペイ", "Rasbora Espei", "라스보라 에스페이", "Rasbora Espei", "金三角燈"},
    /* 6 */ {"ブルーアイラスボラ", "Eyespot Rasbora", "라스보라 도시오셀라타", "Rasbora à ocelle", "青眼燈"},
    /* 7 */
    {"ミクロラスボラブルーネオン", "Microdevario Kubotai", "라스보라 쿠보타이", "Rasbora émeraude",
     "藍色霓虹"},
    /* 8 */ {"ミクロラスボラハナビ", "Galaxy Rasbora", "라스보라 갤럭시", "Rasbora galaxy", "火翅金鑽燈"},
    /* 9 */ {"ドイツラム", "German Blue Ram", "저먼 라미레지", "Ramirezi", "德系荷蘭鳳凰"},
    /* 10 */
    {"ブルーダイヤモンドラム", "Electric Blue Ram", "네온블루 라미레지", "Ramirezi bleu électrique",
     "電光荷蘭鳳凰"},
    /* 11 */
    {"ミナミヌマエビ", "Wild Cherry Shrimp", "와일드 체리 새우", "Crevette red cherry sauvage", "黑殼蝦"},
    /* 12 */
    {"レッドチェリーシュリンプ", "Red Cherry Shrimp", "레드 체리 새우", "Crevette red cherry", "火焰蝦"},
    /* 13 */
    {"イエローチェリーシュリンプ", "Yellow Cherry Shrimp", "옐로우 체리 새우", "Crevette yellow", "黃金米蝦"},
    /* 14 */
    {"ベルベットブルーシュリンプ", "Blue Velvet Shrimp", "블루 벨벳 새우", "Crevette blue fire", "藍絲絨蝦"},
    /* 15 */
    {"レッドビーシュリンプ", "Crystal Red Shrimp", "크리스탈 레드 쉬림프", "Crevette crystal Red", "水晶蝦"},
    /* 16 */
    {"コリドラス ステルバイ", "Corydoras Sterbai", "코리도라스 스터바이", "Corydoras de Sterba", "金珍珠鼠"},
    /* 17 */ {"コリドラス パンダ", "Corydoras Panda", "코리도라스 팬더", "Corydoras panda", "熊貓鼠"},
    /* 18 */
    {"コリドラス アドルフォイ", "Corydoras Adolfoi", "코리도라스 아돌포이", "Poisson chat d'Adolf", "紅頭鼠"},
    /* 19 */ {"レッドプラティ", "Red Platy", "레드 플래티", "Platy rouge", "紅球"},
    /* 20 */ {"サンセットプラティ", "Sunset Platy", "선셋 플래티", "Platy sunset", "黃金太陽"},
    /* 21 */
    {"ホワイトミッキープラティ", "White Mickey Platy", "화이트 미키마우스 플래티", "Platy mickey blanc",
     "白米奇"},
    /* 22 */
    {"レッドトップミッキープラティ", "Red Top Mickey Platy", "레드엔화이트 미키마우스 플래티",
     "Platy red top mickey", "三色米奇"},
    /* 23 */
    {"ボララスブリジッタエ", "Boraras Brigittae", "라스보라 브리짓데", "Boraras brigittae", "一線小丑燈"},
    /* 24 */
    {"ブラックファントムテトラ", "Black Phantom Tetra", "블랙 팬텀 테트라", "Tétra fantôme noir", "黑旗"},
    /* 25 */
    {"ゴールデンハニードワーフグラミー", "Golden Honey Dwarf Gourami", "골든허니 드워프구라미",
     "Gourami miel", "黃金麗麗"},
    /* 26 */
    {"コバルトブルードワーフグラミー", "Cobalt Blue Dwarf Gourami", "코발트블루 드워프구라미",
     "Gourami cobalt", "一片藍麗麗"},
    /* 27 */
    {"サンセットドワーフグラミー", "Sunset Dwarf Gourami", "선셋 드워프구라미", "Gourami nain", "血麗麗"},
    /* 28 */
    {"レッドファントムテトラ", "Red Phantom Tetra", "레드 팬텀 테트라", "Tétra fantôme rouge", "紅衣夢幻旗"},
    /* 29 */
    {"Ap.アガシジィダブルレッド", "Apisto Agassizii Double Red", "아피스토그라마 아가시지 더블레드",
     "Agassizii double rouge", "藍體雙紅尾阿卡西"},
    /* 30 */
    {"Ap.アガシジィファイヤーレッド", "Apisto Agassizii Fire Red", "아피스토그라마 아가시지 화이어레드",
     "Agassizii feu rouge", "火焰阿卡西短鯛"},
    /* 31 */ {"アルビノコリドラス", "Albino Corydoras", "코리도라스 알비노", "Corydoras albinos", "白鼠"},
    /* 32 */ {"ラミーノーズテトラ", "Rummy Nose Tetra", "러미 노즈 테트라", "Tétra Nez rouge", "紅鼻剪刀"},
    /* 33 */
    {"スノーホワイトシュリンプ", "Snowball Shrimp", "스노우볼 새우", "Crevette white pearl", "雪球蝦"},
    /* 34 */ {"アベニーパファー", "Dwarf Puffer", "인디언복어", "Tétraodon nain", "巧克力娃娃"},
};

// Checks the count alone: a dropped or extra row stops the build, but two swapped rows do not. A
// new fish with id 35 goes at the end and raises this number to 36.
static_assert(std::size(FISH_NAMES) == 35, "one row per fish type id");

} // namespace

// GetFishName uses the fish id directly as an index into this vector, so rows must keep the order
// of FISH_NAMES.
const std::vector<TextRow>& LanguageHelper::fishNames() {
    // The lambda runs on the first call only. C++ makes concurrent first calls wait for it, and
    // later calls return the finished table.
    static const std::vector<TextRow> rows = [] {
        std::vector<TextRow> built;
        built.reserve(std::size(FISH_NAMES));
        for (const auto& names : FISH_NAMES) {
            // The reference is used only until the next emplace_back, which could move the rows if
            // the vector had to grow.
            TextRow& row = built.emplace_back();
            for (int column = 0; column < LANGUAGE_COUNT; ++column) {
                // Copies the characters into a std::string, because lookups return references to
                // std::string and a string_view cannot provide one. For id 0, column 1 receives
                // "Neon Tetra".
                row[column] = names[column];
            }
        }
        return built;
    }();
    return rows;
}

} // namespace game

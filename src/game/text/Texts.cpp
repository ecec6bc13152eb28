// The text table: one row per TextType key in key order, each row in the columns ja, en, ko, fr, zh-Hant.
//
// Index, in row order:
//   Loading .. StatusText4                 start-up, first-run instruction, special bonus, status panel
//   BtnShop .. BtnClaim                    menu and popup buttons
//   ButtonWatchAd .. ButtonAdTomorrow      reward button of the shop
//   OptionsBGM .. OptionsPortrait          options screen
//   MessageReview .. MessageSaveError      network line, care popups, quit question, save failure
//   ShopNotEnoughGold .. ShopPrice         shop popups and buttons
//   PromptCleaning .. NotificationCleaning2  main-screen prompts and reminder notifications
//   WhatsNew, HelpToTranslate              what's-new popup, translation link
//   TransferBtn .. RestoreCompleted        data transfer
//   MessageFreshTank                       a save file that could not be read was kept aside
//   MessageServerUnreachable, MessageTransferFailed  the sentence above a failed transfer's own error
//   MessageNewerSave                       a newer version's save file was left alone
//
// Gold is "G" in ja, en and zh-Hant, "금화" (counter "개") in ko, "P" beside a figure and "Pièces" in
// sentences in fr. The purchase questions begin with three line breaks that leave room for the picture
// at the top of the popup.

#include "game/text/LanguageHelper.h"

#include <iterator>
#include <string_view>

namespace game {
namespace {

// Holds the app's wording as a compile-time table and turns it into a shared run-time table on
// first request. Each TextEntry pairs a key with its text in every language, as views of string
// literals, so the table can be constexpr and be checked while compiling. Two static assertions
// make a row's position equal its key's value. Texts() then copies the columns alone into owned
// strings, in the same order, so the key's number becomes the row index: row 16 is BtnYes, and its
// column 1 is "Yes". A new text needs its key and its row at the same position.
struct TextEntry {
    // Used for checking, not for lookup: KeysInOrder compares it with the row's position, and
    // Texts() leaves it out of the rows it builds. What finds a text at run time is therefore the
    // position in the table, and the key written here proves that the position is right.
    TextType key;
    // The position in the array is the language, so all five texts must be written, in the order
    // ja, en, ko, fr, zh-Hant. Aggregate initialisation fills columns left off the end with empty
    // views and still compiles, and the assertions below look at the number and order of rows, not
    // at their columns. The views own nothing; they point at literals, which live as long as the
    // program.
    std::array<std::string_view, LANGUAGE_COUNT> columns;
};

// Adjacent literals join into one string, so the comma ending a column matters: without the one
// after "ショップ", BtnShop would begin with "ショップShop" and Korean would move into the English column.
// Each language must use the placeholder numbers its caller fills, but may order them freely:
// ShopPurchaseConfirm has {0} for the fish and {1} for the price, and zh-Hant names the price
// first. A number given to "{0:#,0}" is grouped, 1234567 becoming "1,234,567", while plain "{0}"
// writes it ungrouped. ButtonWatchAd has its 200 written into the text, so a different reward
// means editing all five columns.
constexpr TextEntry TEXT_ENTRIES[] = {
    {TextType::Loading, {"読み込み中", "Loading", "로딩 중", "Chargement", "載入中"}},
    {TextType::Instruction,
     {
         "\n\nこのアプリでは、\n"
         "手軽に熱帯魚を飼うことができます。\n"
         "\nお掃除とエサやりが終わったら、\n"
         "あとは魚たちを眺めて楽しみましょう！\n"
         "\n1日1回、魚のお世話をしてあげてください。",
         "\n\nIn this app,\n"
         "you can have tropical fish very easily.\n"
         "\nAfter cleaning and feeding,\n"
         "just enjoy looking fish!\n"
         "\nLet's take care of fish once a day.",
         "\n\n이 앱에서는\n"
         "아주 쉽게 열대어를 기를 수 있어요.\n"
         "\n청소하고 먹이를 준 다음에는\n"
         "물고기를 바라보며 즐기세요!\n"
         "\n하루에 한 번 물고기를 돌봐 주세요.",
         "\n\nAvec cette appli,\n"
         "élevez des poissons tropicaux très facilement.\n"
         "\nUne fois l'aquarium nettoyé et les poissons nourris,\n"
         "il ne reste qu'à les admirer !\n"
         "\nOccupez-vous de vos poissons une fois par jour.",
         "\n\n在這個App裡，\n"
         "你可以輕鬆飼養熱帶魚。\n"
         "\n清潔和餵食完成後，\n"
         "就盡情欣賞魚兒吧！\n"
         "\n每天照顧魚兒一次吧。",
     }},
    {TextType::SpecialBonus,
     {
         "特別ボーナス\n<size=120><b>{0}G</b></size>\n\nショップで好きな魚を買ってみましょう！\n",
         "Special Bonus\n<size=120><b>{0}G</b></size>\n\nLet's buy your favorite fish at the shop.\n",
         "특별 보상\n<size=120><b>{0}G</b></size>\n\n상점에서 좋아하는 생선을 구입합시다.\n",
         "Récompense spéciale\n"
         "<size=120><b>{0}P</b></size>\n"
         "\nAchetons votre poisson préféré à la boutique.\n",
         "特別獎勵\n<size=120><b>{0}G</b></size>\n\n在商店購買你最喜歡的魚！\n",
     }},
    {TextType::StatusUserGold,
     {
         "所持金 {0:#,0}G",
         "You have {0:#,0}G",
         "금화가 {0:#,0} 개 있습니다.",
         "Vous avez {0:#,0} Pièces",
         "持有 {0:#,0}G",
     }},
    {TextType::StatusText1, {"所持金", "Gold", "금화", "Pièces", "金幣"}},
    {TextType::StatusText2, {"飼育日数", "Day", "사육 일수", "Jour", "飼養天數"}},
    {TextType::StatusText3, {"清潔度", "Cleanness", "청결도", "Propreté", "清潔度"}},
    {TextType::StatusText4, {"満腹度", "Satiety", "포만도", "Satiété", "飽足度"}},
    {TextType::BtnShop, {"ショップ", "Shop", "상점", "Boutique", "商店"}},
    {TextType::BtnClock, {"時計モード", "Clock mode", "시계 모드", "Mode horloge", "時鐘模式"}},
    {TextType::BtnOptions, {"オプション", "Options", "옵션", "Options", "設定"}},
    {TextType::BtnCleanup, {"お掃除", "Clean up", "청소", "Nettoyer", "清潔"}},
    {TextType::BtnOK, {"OK", "OK", "확인", "OK", "確定"}},
    {TextType::BtnCopy, {"コピー", "Copy", "복사", "Copier", "複製"}},
    {TextType::BtnQuit, {"終了", "Quit", "종료", "Quitter", "結束"}},
    {TextType::BtnCancel, {"キャンセル", "Cancel", "취소", "Annuler", "取消"}},
    {TextType::BtnYes, {"はい", "Yes", "예", "Oui", "是"}},
    {TextType::BtnNo, {"いいえ", "No", "아니요", "Non", "否"}},
    {TextType::BtnBack, {"戻る", "Back", "뒤로", "Retour", "返回"}},
    {TextType::BtnClose, {"閉じる", "Close", "닫기", "Fermer", "關閉"}},
    {TextType::BtnClaim, {"受け取る", "Claim", "받기", "Récupérer", "領取"}},
    {TextType::ButtonWatchAd,
     {
         "動画広告を見て200Gもらう",
         "Watch a video ad to get 200G",
         "동영상 광고 보고 200 금화 받기",
         "Regarder une vidéo pour gagner 200 Pièces",
         "觀看影片廣告，獲得200G",
     }},
    {TextType::ButtonAdPreparing,
     {
         "広告を準備中です。後ほどお試しください。",
         "Preparing an ad. Take a look later.",
         "광고 준비 중입니다. 잠시 후 다시 확인하세요.",
         "Publicité en préparation. Revenez plus tard.",
         "廣告準備中，請稍後再來看看。",
     }},
    {TextType::ButtonAdTomorrow,
     {
         "本日の上限に達しました。また明日どうぞ。",
         "Daily limit reached. Come back tomorrow.",
         "오늘의 한도에 도달했습니다. 내일 다시 오세요.",
         "Limite du jour atteinte. Revenez demain.",
         "已達今日上限，請明天再來。",
     }},
    {TextType::OptionsBGM, {"BGM", "Music", "배경음악", "Musique", "音樂"}},
    {TextType::OptionsFishList,
     {
         "水槽の魚リスト",
         "List of fish in your tank",
         "수조 속 물고기 목록",
         "Poissons de votre aquarium",
         "水族箱裡的魚",
     }},
    {TextType::OptionsQuantityInstruction,
     {
         "+ / - ボタンで魚の数を変えられます。",
         "Use the + / - buttons to change the quantity of fish.",
         "+ / - 버튼으로 물고기 수를 바꿀 수 있습니다.",
         "Utilisez les boutons + / - pour changer le nombre de poissons.",
         "使用 + / - 按鈕調整魚的數量。",
     }},
    {TextType::OptionsWater, {"水流の音", "Water flow sound", "물 흐르는 소리", "Bruit de l'eau", "水流聲"}},
    {TextType::OptionsFishNum, {"{0}", "{0}", "{0}", "{0}", "{0}"}},
    {TextType::OptionsBackground, {"背景", "Background", "배경", "Arrière-plan", "背景"}},
    {TextType::OptionsLanguage,
     {
         "言語 / Language",
         "Language",
         "언어 / Language",
         "Langue / Language",
         "語言 / Language",
     }},
    {TextType::OptionsDate, {"日付の表示", "Date format", "날짜 형식", "Format de la date", "日期格式"}},
    {TextType::OptionsTime, {"時刻の表示", "Time format", "시간 형식", "Format de l'heure", "時間格式"}},
    {TextType::OptionsFAQ, {"よくある質問", "FAQ", "자주 묻는 질문", "FAQ", "常見問題"}},
    {TextType::OptionsInquiry, {"お問い合わせ", "Inquiry", "문의하기", "Contact", "聯絡我們"}},
    {TextType::OptionsMail,
     {
         "メールを送る",
         "Send E-mail",
         "이메일 보내기",
         "Envoyer un e-mail",
         "寄送電子郵件",
     }},
    {TextType::OptionsMailTitle,
     {
         "Neriloについて",
         "About Nerilo",
         "Nerilo 문의",
         "À propos de Nerilo",
         "關於Nerilo",
     }},
    {TextType::OptionsBackgroundType, {"タイプ{0}", "Type {0}", "타입 {0}", "Type {0}", "類型 {0}"}},
    {TextType::OptionsAutoFeed,
     {
         "自動エサやり",
         "Automatic feeding",
         "자동 먹이 주기",
         "Nourrissage automatique",
         "自動餵食",
     }},
    {TextType::OptionsDisplaySleep,
     {
         "画面のスリープ",
         "Display sleep",
         "화면 자동 꺼짐",
         "Mise en veille",
         "螢幕休眠",
     }},
    {TextType::OptionsNeverSleep,
     {
         "スリープしない",
         "Never sleep",
         "꺼지지 않음",
         "Jamais de veille",
         "永不休眠",
     }},
    {TextType::OptionsFollowOS,
     {
         "OSの設定に従う",
         "Follow OS setting",
         "시스템 설정 따르기",
         "Réglage du système",
         "依照系統設定",
     }},
    {TextType::OptionsMoreApps, {"その他のアプリ", "More Apps", "다른 앱 보기", "Autres applis", "更多App"}},
    {TextType::OptionsOrientation,
     {
         "画面の向き",
         "Screen Orientation",
         "화면 방향",
         "Orientation de l'écran",
         "螢幕方向",
     }},
    {TextType::OptionsAutoRotate, {"自動回転", "Auto-Rotate", "자동 회전", "Rotation auto", "自動旋轉"}},
    {TextType::OptionsLandscape, {"横向き", "Landscape", "가로 모드", "Paysage", "橫向"}},
    {TextType::OptionsPortrait, {"縦向き", "Portrait", "세로 모드", "Portrait", "直向"}},
    {TextType::MessageReview,
     {
         "レビューを書いていただけませんか？",
         "Would you like to leave a review?",
         "리뷰를 남겨 주시겠어요?",
         "Voulez-vous laisser un avis ?",
         "願意為我們留下評論嗎？",
     }},
    {TextType::MessageNetError,
     {
         "接続に失敗しました。\nネットワークの接続を確認してください。",
         "Connection failed.\nPlease check your network connection.",
         "연결에 실패했습니다.\n네트워크 연결을 확인해 주세요.",
         "Échec de la connexion.\nVérifiez votre connexion réseau.",
         "連線失敗。\n請檢查網路連線。",
     }},
    {TextType::MessageCleanUp,
     {
         "水槽の掃除が完了しました。",
         "Finished cleaning the tank.",
         "수조 청소를 마쳤습니다.",
         "Le nettoyage de l'aquarium est terminé.",
         "水族箱清潔完畢。",
     }},
    {TextType::MessageCleanUpBonus,
     {
         "\n\n本日の掃除ボーナス\n<size=120><b>{0}G</b></size>",
         "\n\nDaily cleaning reward\n<size=120><b>{0}G</b></size>",
         "\n\n일일 청소 보상\n<size=120><b>{0} 금화</b></size>",
         "\n\nRécompense de nettoyage quotidienne\n<size=120><b>{0}P</b></size>",
         "\n\n本日的清潔收入\n<size=120><b>{0}G</b></size>",
     }},
    {TextType::MessageFeedComplete,
     {
         "魚たちはお腹いっぱいです。",
         "Your fish are full.",
         "물고기들이 배가 불러요.",
         "Vos poissons sont rassasiés.",
         "魚兒們吃飽了。",
     }},
    {TextType::MessageFeedCompleteBonus,
     {
         "\n\n本日のエサやりボーナス\n<size=120><b>{0}G</b></size>",
         "\n\nDaily feeding reward\n<size=120><b>{0}G</b></size>",
         "\n\n일일 먹이 주기 보상\n<size=120><b>{0} 금화</b></size>",
         "\n\nRécompense de nourrissage quotidienne\n<size=120><b>{0}P</b></size>",
         "\n\n本日的餵食收入\n<size=120><b>{0}G</b></size>",
     }},
    {TextType::MessageRewardEarned,
     {
         "\n\n報酬\n<size=120><b>{0}G</b></size>\n",
         "\n\nREWARD\n<size=120><b>{0}G</b></size>\n",
         "\n\n보상\n<size=120><b>{0} 금화</b></size>\n",
         "\n\nRÉCOMPENSE\n<size=120><b>{0}P</b></size>\n",
         "\n\n獎勵\n<size=120><b>{0}G</b></size>\n",
     }},
    {TextType::MessageConfirmQuit,
     {
         "アプリを終了しますか？",
         "Are you sure you want to quit this app?",
         "앱을 종료하시겠습니까?",
         "Voulez-vous vraiment quitter l'appli ?",
         "確定要結束App嗎？",
     }},
    {TextType::MessageSaveError,
     {
         "致命的なエラーです。\nデータを保存できません。",
         "Fatal Error.\nUnable to save data.",
         "치명적인 오류가 발생했습니다.\n데이터를 저장할 수 없습니다.",
         "Erreur fatale.\nImpossible d'enregistrer les données.",
         "嚴重錯誤。\n無法儲存資料。",
     }},
    {TextType::ShopNotEnoughGold,
     {
         "所持金が足りません。",
         "You have not enough Gold.",
         "금화가 부족합니다.",
         "Vous n'avez pas assez de Pièces.",
         "金幣不足。",
     }},
    {TextType::ShopPurchasedFish,
     {
         "{0}を手に入れました。",
         "You got a {0}.",
         "{0}을(를) 얻었습니다.",
         "Vous avez obtenu : {0}.",
         "獲得了{0}。",
     }},
    {TextType::ShopPurchaseConfirm,
     {
         "\n\n\n{0}を\n{1}Gで購入しますか？",
         "\n\n\nDo you purchase a {0} for {1}G?",
         "\n\n\n{0} / {1} 금화\n구매하시겠습니까?",
         "\n\n\nAcheter 1 {0} pour {1} Pièces ?",
         "\n\n\n要以{1}G購買{0}嗎？",
     }},
    {TextType::ShopPurchasedItem,
     {
         "らくらくクリーナーを手に入れました。\nお掃除ボタンが追加されました。",
         "You got an Easy Cleaner.\nA cleanup button has been added.",
         "이지클리너를 얻었습니다.\n청소 버튼이 추가되었습니다.",
         "Vous avez obtenu un Easy Cleaner.\nUn bouton de nettoyage a été ajouté.",
         "獲得了強力除藻刮刀。\n已新增清潔按鈕。",
     }},
    {TextType::ShopItemConfirm,
     {
         "\n\n\nらくらくクリーナーを\n{0}Gで購入しますか？",
         "\n\n\nDo you purchase an Easy Cleaner for {0}G?",
         "\n\n\n이지클리너 / {0} 금화\n구매 하시겠습니까?",
         "\n\n\nAcheter un Easy Cleaner pour {0} Pièce ?",
         "\n\n\n要以{0}G購買強力除藻刮刀嗎？",
     }},
    {TextType::ShopAddCleaner,
     {
         "らくらくクリーナー\n<size=49>お掃除ボタンが追加されます。</size>",
         "Easy Cleaner\n<size=49>A cleanup button will be added.</size>",
         "이지클리너\n<size=49>청소 버튼이 추가됩니다.</size>",
         "Easy Cleaner\n<size=49>Ajoute un bouton de nettoyage.</size>",
         "強力除藻刮刀\n<size=49>將新增清潔按鈕。</size>",
     }},
    {TextType::ShopOwned,
     {
         "所持数：{0:#,0}",
         "Owned : {0:#,0}",
         "보유: {0:#,0}",
         "Possédés : {0:#,0}",
         "持有：{0:#,0}",
     }},
    {TextType::ShopPrice,
     {
         "価格：{0:#,0}G",
         "Price : {0:#,0}G",
         "가격: {0:#,0} 금화",
         "Prix : {0:#,0}P",
         "價格：{0:#,0}G",
     }},
    {TextType::PromptCleaning,
     {
         "水槽のガラスが汚れています。\n画面をこすってコケを落としましょう。",
         "Your fish tank glass is dirty.\nScrub the screen to remove the algae.",
         "수조 유리가 더러워졌어요.\n화면을 문질러 이끼를 닦아 주세요.",
         "La vitre de l'aquarium est sale.\nFrottez l'écran pour enlever les algues.",
         "水族箱的玻璃髒了。\n擦拭螢幕，把青苔清掉吧。",
     }},
    {TextType::PromptFeeding,
     {
         "魚たちがお腹をすかせています。\n画面をタップしてエサをあげましょう。",
         "Your fish are hungry.\nTap the screen to feed.",
         "물고기들이 배고파해요.\n화면을 탭해서 먹이를 주세요.",
         "Vos poissons ont faim.\nTouchez l'écran pour les nourrir.",
         "魚兒們肚子餓了。\n點一下螢幕來餵食吧。",
     }},
    {TextType::NotificationFeeding1,
     {
         "魚たちがお腹をすかせています。",
         "Your fish are hungry.",
         "물고기들이 배고파해요.",
         "Vos poissons ont faim.",
         "魚兒們肚子餓了。",
     }},
    {TextType::NotificationFeeding2,
     {
         "エサをあげましょう。",
         "Let's feed the fish.",
         "먹이를 주러 가 볼까요?",
         "Venez les nourrir.",
         "來餵魚吧。",
     }},
    {TextType::NotificationCleaning1,
     {
         "水槽のガラスが汚れています。",
         "Your fish tank glass is dirty.",
         "수조 유리가 더러워졌어요.",
         "La vitre de l'aquarium est sale.",
         "水族箱的玻璃髒了。",
     }},
    {TextType::NotificationCleaning2,
     {
         "きれいにお掃除しましょう。",
         "Let's clean it up.",
         "깨끗하게 청소해 볼까요?",
         "Venez la nettoyer.",
         "來清潔一下吧。",
     }},
    {TextType::WhatsNew,
     {
         "---  更新情報  ---\n\n- 背景画像がすべて新しくなりました。",
         "---  What's New  ---\n\n- All the background pictures have changed.",
         "---  업데이트 소식  ---\n\n- 모든 배경 이미지가 바뀌었습니다.",
         "---  Nouveautés  ---\n\n- Toutes les images de fond ont changé.",
         "---  最新消息  ---\n\n- 所有背景圖片都換新了。",
     }},
    {TextType::HelpToTranslate,
     {
         "アプリの翻訳に協力する",
         "Help to translate this app",
         "앱 번역 돕기",
         "Aidez-nous à traduire l'appli",
         "協助翻譯這個App",
     }},
    {TextType::TransferBtn,
     {
         "データ引き継ぎ",
         "Data Transfer",
         "데이터 이전",
         "Transfert de données",
         "資料轉移",
     }},
    {TextType::TransferDescription,
     {
         "クラウドバックアップで、Neriloのデータを\n新しい端末に引き継ぐことができます。",
         "You can transfer Nerilo data\nto a new device via cloud backup.",
         "클라우드 백업으로 Nerilo 데이터를\n새 기기로 옮길 수 있습니다.",
         "Transférez vos données Nerilo\nvers un nouvel appareil grâce à la sauvegarde cloud.",
         "透過雲端備份，可以將Nerilo的資料\n轉移到新裝置。",
     }},
    {TextType::CreateBackup,
     {
         "バックアップを作成",
         "Create backup",
         "백업 만들기",
         "Créer une sauvegarde",
         "建立備份",
     }},
    {TextType::Restore,
     {
         "バックアップから復元",
         "Restore from backup",
         "백업에서 복원",
         "Restaurer une sauvegarde",
         "從備份還原",
     }},
    {TextType::EnterCode,
     {
         "復元するコードを入力してください。",
         "Enter your code to restore.",
         "복원하려면 코드를 입력하세요.",
         "Saisissez votre code pour restaurer.",
         "請輸入代碼以還原。",
     }},
    {TextType::EnterCodeHere,
     {
         "ここにコードを入力...",
         "Enter the code here...",
         "여기에 코드 입력...",
         "Saisissez le code ici...",
         "在此輸入代碼...",
     }},
    {TextType::BackupCompleted,
     {
         "バックアップが完了しました。\n"
         "このコードは大切に保管してください。\n"
         "バックアップの復元に必要です。\n"
         "<size=140>{0}</size>",
         "Backup completed.\n"
         "Keep the code in a safe place.\n"
         "You will need it in order to restore a backup.\n"
         "<size=140>{0}</size>",
         "백업이 완료되었습니다.\n"
         "코드를 안전한 곳에 보관하세요.\n"
         "백업을 복원할 때 필요합니다.\n"
         "<size=140>{0}</size>",
         "Sauvegarde terminée.\n"
         "Conservez ce code en lieu sûr.\n"
         "Il sera nécessaire pour restaurer la sauvegarde.\n"
         "<size=140>{0}</size>",
         "備份完成。\n請將代碼保存在安全的地方。\n還原備份時需要用到它。\n<size=140>{0}</size>",
     }},
    {TextType::DataNotFound,
     {
         "バックアップが見つかりません。\nコードが正しいか確認してください。",
         "The backup is not found.\nCheck if the code is correct.",
         "백업을 찾을 수 없습니다.\n코드가 올바른지 확인하세요.",
         "Sauvegarde introuvable.\nVérifiez que le code est correct.",
         "找不到備份。\n請確認代碼是否正確。",
     }},
    {TextType::RestoreCompleted,
     {
         "復元が完了しました。\n"
         "アプリを終了して再起動してください。\n"
         "\n<color=#707070>（このコードは無効になりました）</color>",
         "The restoration is complete.\n"
         "Please quit and restart the app.\n"
         "\n<color=#707070>(The code is expired.)</color>",
         "복원이 완료되었습니다.\n"
         "앱을 종료한 후 다시 시작해 주세요.\n"
         "\n<color=#707070>(이 코드는 만료되었습니다.)</color>",
         "La restauration est terminée.\n"
         "Quittez puis relancez l'appli.\n"
         "\n<color=#707070>(Le code a expiré.)</color>",
         "還原完成。\n請結束並重新啟動App。\n\n<color=#707070>（此代碼已失效）</color>",
     }},
    {TextType::MessageFreshTank,
     {
         "保存データを読み込めなかったため、\n新しい水槽を始めました。\n\n元のファイルはここに残してあります"
         "：\n"
         "<color=#707070>{0}</color>",
         "Your saved tank could not be read, so a fresh tank was started.\n\nThe old file was kept here:\n"
         "<color=#707070>{0}</color>",
         "저장된 데이터를 읽을 수 없어\n새 수조를 시작했습니다.\n\n이전 파일은 여기에 보관되어 있습니다:\n"
         "<color=#707070>{0}</color>",
         "Votre aquarium enregistré n'a pas pu être lu : un nouvel aquarium a été commencé.\n\n"
         "L'ancien fichier est conservé ici :\n<color=#707070>{0}</color>",
         "無法讀取儲存的資料，\n已開始新的水族箱。\n\n舊檔案保留於：\n<color=#707070>{0}</color>",
     }},
    {TextType::MessageServerUnreachable,
     {
         "サーバーに接続できませんでした。\nしばらくしてからもう一度お試しください。",
         "Could not reach the server.\nPlease try again later.",
         "서버에 연결할 수 없습니다.\n잠시 후 다시 시도해 주세요.",
         "Impossible de joindre le serveur.\nVeuillez réessayer plus tard.",
         "無法連線到伺服器。\n請稍後再試。",
     }},
    {TextType::MessageTransferFailed,
     {
         "データの引き継ぎができませんでした。\nしばらくしてからもう一度お試しください。",
         "The data transfer did not succeed.\nPlease try again later.",
         "데이터 이전에 실패했습니다.\n잠시 후 다시 시도해 주세요.",
         "Le transfert des données a échoué.\nVeuillez réessayer plus tard.",
         "資料轉移失敗。\n請稍後再試。",
     }},
    {TextType::MessageNewerSave,
     {
         "この水槽は新しいバージョンのアプリで保存されています。そのファイルはそのまま残します。\n\n"
         "このバージョンの水槽はとなりに保存します：\n<color=#707070>{0}</color>",
         "Your tank was saved by a newer version of the app. That file is left as it is.\n\n"
         "This version keeps its own tank beside it:\n<color=#707070>{0}</color>",
         "이 수조는 더 새로운 버전의 앱으로 저장되었습니다. 그 파일은 그대로 둡니다.\n\n"
         "이 버전의 수조는 옆에 따로 저장합니다:\n<color=#707070>{0}</color>",
         "Votre aquarium a été enregistré par une version plus récente de l'appli ; ce fichier reste "
         "intact.\n\nCette version garde son propre aquarium à côté :\n<color=#707070>{0}</color>",
         "此水族箱由較新版本的App儲存，該檔案將保持原狀。\n\n此版本的水族箱另存於旁邊：\n"
         "<color=#707070>{0}</color>",
     }},
};

// Walks the table once and compares each key's numeric value with the row's index. This works
// because the keys are expected to count up from 0 without gaps, as an index does. Being
// constexpr, it can run inside the static_assert below, so a misordered table stops the build and
// nothing is checked while the app runs. A duplicated key is caught as well, since one value
// cannot equal two different indexes.
constexpr bool KeysInOrder() {
    // The size is cast to int so that it compares with the signed index without mixing signed and
    // unsigned. The loop follows the rows actually written, not TEXT_TYPE_COUNT, so it never reads
    // past the array even when the two numbers differ.
    for (int i = 0; i < static_cast<int>(std::size(TEXT_ENTRIES)); ++i) {
        // Loading must be 0, Instruction 1, SpecialBonus 2 and so on. If the rows of BtnYes (16)
        // and BtnNo (17) changed places, the test would fail at i = 16, where it would find 17;
        // without it the two buttons would silently show each other's text.
        if (static_cast<int>(TEXT_ENTRIES[i].key) != i) {
            // One mismatch is enough to give up. An inserted or dropped row usually shifts all the
            // rows after it as well, so the place to look is the first row that is out of step,
            // not the ones that follow.
            return false;
        }
    }
    // Reached when every row present sits at its own number. That does not prove that the table is
    // complete: one that lacks its last rows gets here too, because the rows before them still
    // match. The assertion on the row count covers that case.
    return true;
}

// Catches rows missing from the end, which the order check cannot see, and makes every key's value
// a valid row index. On its own it would accept a table with one key twice and another left out,
// since the total would still agree. When a key is added to TextType, the build stops here until
// its row is written.
static_assert(std::size(TEXT_ENTRIES) == TEXT_TYPE_COUNT, "one row per TextType key");
// Together with the count this gives exactly one row per key, at the index equal to the key's
// value. Code that indexes Texts() with a TextType relies on it and needs no search. Inserting a
// key in the middle of the enumeration renumbers the later ones, which is fine as long as its row
// goes in at the same place here.
static_assert(KeysInOrder(), "rows in TextType order");

} // namespace

// Gives the rows indexed first by the key's value, then by language column: [8][1] is "Shop" and
// [8][3] is "Boutique". The texts come back as stored, with placeholders and markup tags still in
// them, so a text with "{0}" has to go through Format before it is shown.
const std::vector<TextRow>& LanguageHelper::Texts() {
    // A function-local static is initialised once, when control first passes here, and the
    // language makes other threads wait until that is done. If the construction throws, for
    // instance for lack of memory, the next call tries again. Filling the vector inside a lambda
    // that is called at once lets `rows` itself be const, so nothing can alter the table after it
    // is built.
    static const std::vector<TextRow> rows = [] {
        std::vector<TextRow> built;
        // The final number of rows is known, so one allocation holds them all, and no row with its
        // five strings has to be moved while the vector grows.
        built.reserve(std::size(TEXT_ENTRIES));
        // Table order is kept, and this is what carries the order checked at compile time over to
        // the run-time rows. Sorting, skipping or filtering here would break lookup by key without
        // any assertion noticing.
        for (const TextEntry& entry : TEXT_ENTRIES) {
            // Appends a row of five empty strings and fills it in place, which saves building a
            // row elsewhere and moving it in. The reference is used only until the next row is
            // appended, so it would stay valid even if the vector had to grow.
            TextRow& row = built.emplace_back();
            // TextRow and the columns of TextEntry are both sized by LANGUAGE_COUNT, so one index
            // fits both. Adding a language means raising that constant and writing a further text
            // in each row above.
            for (int column = 0; column < LANGUAGE_COUNT; ++column) {
                // Copies the characters into a string that the table owns. The stored type has to
                // be std::string because GetText hands out const std::string&, which must refer to
                // a string that outlives the call; one made from the view for a single lookup
                // would be gone on return.
                row[column] = entry.columns[column];
            }
        }
        // Returning the local by name lets the vector be built in place or moved out, so the
        // strings are not copied a second time.
        return built;
    }();
    // Each call returns a reference to the same object, so callers may hold on to the table or to
    // a string in it while the program runs. During shutdown the static is destroyed, so
    // destructors of other static objects should not count on it.
    return rows;
}

} // namespace game

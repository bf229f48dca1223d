<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>FileError</name>
    <message>
        <source>無効なファイル名です</source>
        <translation>Invalid file name</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>新規作成</source>
        <translation>New</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>現在の状態をBmpで保存</source>
        <translation>Save Current State as Picture...</translation>
    </message>
    <message>
        <source>ペイントの起動</source>
        <translation>Open in Paint Program</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>描画/地図化</source>
        <translation>Draw/Map</translation>
    </message>
    <message>
        <source>描画開始</source>
        <translation>Start Drawing</translation>
    </message>
    <message>
        <source>描画終了</source>
        <translation>End Drawing</translation>
    </message>
    <message>
        <source>一つキャンセル</source>
        <translation>Undo Last Point</translation>
    </message>
    <message>
        <source>最初と最後をつなげる</source>
        <translation>Connect Last to First</translation>
    </message>
    <message>
        <source>下絵の読み込み</source>
        <translation>Load Underlay...</translation>
    </message>
    <message>
        <source>下絵のクリア</source>
        <translation>Clear Underlay</translation>
    </message>
    <message>
        <source>地図化</source>
        <translation>Make Map</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>色</source>
        <translation>Colours...</translation>
    </message>
    <message>
        <source>線の太さ</source>
        <translation>Line Width...</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About Orvane</translation>
    </message>
    <message>
        <source>新規作成</source>
        <comment>tooltip</comment>
        <translation>New</translation>
    </message>
    <message>
        <source>開く</source>
        <comment>tooltip</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <comment>tooltip</comment>
        <translation>Save</translation>
    </message>
    <message>
        <source>描画開始</source>
        <comment>tooltip</comment>
        <translation>Start Drawing</translation>
    </message>
    <message>
        <source>描画終了・再描画</source>
        <comment>tooltip</comment>
        <translation>End Drawing and Redraw</translation>
    </message>
    <message>
        <source>地図化</source>
        <comment>tooltip</comment>
        <translation>Make Map</translation>
    </message>
    <message>
        <source>ペイントの起動</source>
        <comment>tooltip</comment>
        <translation>Open in Paint Program</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>再開</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>MAPファイル(*.map)|*.map|すべてのファイル(*.*)|*.*</source>
        <translation>Map files (*.map)|*.map|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>ピクチャファイル (*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf)|*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf|すべてのファイル(*.*)|*.*</source>
        <translation>Picture files (*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf)|*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>ビットマップファイル(*.bmp)|*.bmp|すべてのファイル(*.*)|*.*</source>
        <translation>Bitmap files (*.bmp)|*.bmp|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>無効なファイル名です<byte value="xd"/>
(認識されるピクチャ ファイルには、ビットマップ ファイル (.BMP)、アイコン ファイル (.ICO)、run-length エンコード ファイル (.RLE)、メタファイル (.WMF)、拡張メタファイル (.EMF)、GIF ファイル、JPEG ファイル (.JPG) などがあります。)</source>
        <translation>Invalid file name<byte value="xd"/>
(Recognised picture files include bitmap files (.BMP), icon files (.ICO), run-length encoded files (.RLE), metafiles (.WMF), enhanced metafiles (.EMF), GIF files and JPEG files (.JPG).)</translation>
    </message>
    <message>
        <source>地図を描くキャンバス</source>
        <translation>Map canvas</translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>線の太さ</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>線の太さ</source>
        <comment>scroll bar</comment>
        <translation>Line width</translation>
    </message>
    <message>
        <source>線の太さ</source>
        <comment>window</comment>
        <translation>Line Width</translation>
    </message>
</context>
<context>
    <name>Form3</name>
    <message>
        <source>色の設定</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>海の色</source>
        <translation>Sea Colour</translation>
    </message>
    <message>
        <source>線の色</source>
        <translation>Line Colour</translation>
    </message>
</context>
<context>
    <name>Form4</name>
    <message>
        <source>参照</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>警告：不正な事を禁じます</source>
        <translation>Warning: No unauthorised use</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>地図の絵</source>
        <translation>Map picture</translation>
    </message>
    <message>
        <source>Orvaneのアイコン</source>
        <translation>Orvane icon</translation>
    </message>
</context>
</TS>

/*
 * Holds the one-key layering page as a single UTF-8 raw string literal. The page has three rows
 * (text, dimension, hatch), each with a read-only layer name, a read-only colour swatch and two
 * buttons. Each button calls a method of the view through window.external. The view reads and
 * writes the name fields by their element ids and repaints the swatches through the page's three
 * script functions.
 */
#include "LayerResetPage.h"

namespace LayerResetPage {

const char* Html() {
  // The name fields start as txt, dim and hat and are read-only, so they change only through
  // picks. Each Change…Color function takes six hex digits without '#' and prefixes it itself.
  return R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>定制浏览器演示</title>
<style>
body { margin: 0; padding: 4px; background: #EEEBDC; font: 12px "宋体", sans-serif; }
table { border-collapse: collapse; }
td, th { padding: 2px 4px; }
input.name { width: 90px; }
input.swatch { width: 16px; background: #00FF00; border: 1px solid #808080; }
button { width: 22px; padding: 0; }
</style>
<script>
function ChangeTextColor(c) { document.getElementById('TextColor').style.background = '#' + c; }
function ChangeDimColor(c) { document.getElementById('DimColor').style.background = '#' + c; }
function ChangeHatchColor(c) { document.getElementById('HatchColor').style.background = '#' + c; }
</script>
</head>
<body>
<table>
<tr><th>类 型</th><th>图  层</th><th></th><th>颜 色</th><th></th></tr>
<tr><td>文 字</td>
<td><input class="name" id="TextLayer" value="txt" readonly></td>
<td><button id="SelectTextLayer" onclick="window.external.OnBnClickedSelectTextLayer()">...</button></td>
<td><input class="swatch" id="TextColor" readonly></td>
<td><button id="TextColour" onclick="window.external.OnBnClickedTextColour()">...</button></td></tr>
<tr><td>标 注</td>
<td><input class="name" id="DimLayer" value="dim" readonly></td>
<td><button id="SelectDimLayer" onclick="window.external.OnBnClickedSelectDimLayer()">...</button></td>
<td><input class="swatch" id="DimColor" readonly></td>
<td><button id="DimColour" onclick="window.external.OnBnClickedDimColour()">...</button></td></tr>
<tr><td>填 充</td>
<td><input class="name" id="HatchLayer" value="hat" readonly></td>
<td><button id="SelectHatchLayer" onclick="window.external.OnBnClickedSelectHatchLayer()">...</button></td>
<td><input class="swatch" id="HatchColor" readonly></td>
<td><button id="HatchColour" onclick="window.external.OnBnClickedHatchColour()">...</button></td></tr>
<tr><td colspan="5">操作说明：<br>1.将文字.标注和填充放到指定的图层上.<br>2.请先解锁解冻指定的图层.</td></tr>
</table>
</body></html>
)HTML";
}

}  // namespace LayerResetPage

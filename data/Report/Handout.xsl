<?xml version="1.0" encoding="utf-8"?>
<!-- Customer handout: one page for the radio's user. Texts are label keys that the application
     translates; the dealer's block replaces the placeholder paragraph at the foot. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="no"/>

<xsl:variable name="model" select="/KivoProfile/factory_setting/@model"/>
<xsl:variable name="display" select="substring($model, 3, 1) = 'D' or substring($model, 3, 1) = 'd'"/>
<xsl:variable name="extraButtons" select="substring($model, 3, 1) != 'R' and substring($model, 3, 1) != 'r'"/>
<xsl:variable name="big" select="(substring($model, 4, 1) = '4' or substring($model, 4, 1) = '5') and $extraButtons"/>
<xsl:variable name="setting" select="/KivoProfile/setting"/>
<xsl:variable name="inUse" select="$setting/@numberChannels"/>

<xsl:template match="/">
<html>
<head>
<title>$#Customer Handout</title>
<style type="text/css">
body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; }
h1 { font-size: 16pt; }
h2 { font-size: 12pt; background-color: #dde4ee; }
table.std { width: 100%; }
td.ItemName { font-weight: bold; }
td.ItemVal { font-size: 9pt; }
</style>
</head>
<body>
<img src="HandoutHeader.jpg" width="700" height="90" alt=""/>
<h1>$#Customer Handout</h1>
<table class="std" border="0" cellpadding="3" cellspacing="0">
<tr><td class="ItemName">$#Model</td><td>$#Vento</td></tr>
<tr><td class="ItemName">$#Model Number</td><td><xsl:value-of select="$model"/></td></tr>
<tr><td class="ItemName">$#Serial Number</td><td><xsl:value-of select="/KivoProfile/factory_setting/@serial"/></td></tr>
</table>

<br/>
<table class="std" border="0" cellpadding="3" cellspacing="0">
<tr>
<td valign="top" width="40%">
<xsl:choose>
<xsl:when test="$display"><img src="Display.jpg" width="240" height="400" alt=""/></xsl:when>
<xsl:otherwise><img src="Rotary.jpg" width="240" height="400" alt=""/></xsl:otherwise>
</xsl:choose>
</td>
<td valign="top">
<table border="0" cellpadding="2" cellspacing="0">
<xsl:choose>
<xsl:when test="$display">
<xsl:call-template name="part"><xsl:with-param name="n" select="1"/><xsl:with-param name="text">$#Microphone</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="2"/><xsl:with-param name="text">$#Push-to-Talk (PTT)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="3"/><xsl:with-param name="text">$#Side Button 1 (SB1)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="4"/><xsl:with-param name="text">$#Side Button 2 (SB2)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="5"/><xsl:with-param name="text">$#Power/Volume Knob</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="6"/><xsl:with-param name="text">$#Tri-Color LED</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="7"/><xsl:with-param name="text">$#Accessory Jack</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="8"/><xsl:with-param name="text">$#Li-Ion Battery Pack</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="9"/><xsl:with-param name="text">$#Spring Action Belt Clip</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="10"/><xsl:with-param name="text">$#Menu Button: $#Menu Mode</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="11"/><xsl:with-param name="text">$#Up Button: $#Scroll up the menu items/change channel</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="12"/><xsl:with-param name="text">$#Down Button: $#Scroll down the menu items/change channel</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="13"/><xsl:with-param name="text">$#Prog 1 (URB)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="14"/><xsl:with-param name="text">$#Prog 2 (LLB)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="15"/><xsl:with-param name="text">$#Prog 3 (LRB)</xsl:with-param></xsl:call-template>
</xsl:when>
<xsl:otherwise>
<xsl:call-template name="part"><xsl:with-param name="n" select="1"/><xsl:with-param name="text">$#Microphone</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="2"/><xsl:with-param name="text">$#Push-to-Talk (PTT)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="3"/><xsl:with-param name="text">$#Side Button 1 (SB1)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="4"/><xsl:with-param name="text">$#Side Button 2 (SB2)</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="5"/><xsl:with-param name="text">$#Power/Volume Knob</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="6"/><xsl:with-param name="text">$#Channel Selector</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="7"/><xsl:with-param name="text">$#Tri-Color LED</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="8"/><xsl:with-param name="text">$#Accessory Jack</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="9"/><xsl:with-param name="text">$#Li-Ion Battery Pack</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="10"/><xsl:with-param name="text">$#Spring Action Belt Clip</xsl:with-param></xsl:call-template>
<xsl:call-template name="part"><xsl:with-param name="n" select="11"/><xsl:with-param name="text">$#Model Number</xsl:with-param></xsl:call-template>
</xsl:otherwise>
</xsl:choose>
</table>
</td>
</tr>
</table>

<br/>
<table class="std" border="1" cellpadding="3" cellspacing="0">
<xsl:call-template name="button">
  <xsl:with-param name="label">$#Side Button 1 (SB1)</xsl:with-param>
  <xsl:with-param name="value" select="$setting/@side1_but"/><xsl:with-param name="default" select="7"/>
</xsl:call-template>
<xsl:call-template name="button">
  <xsl:with-param name="label">$#Side Button 2 (SB2)</xsl:with-param>
  <xsl:with-param name="value" select="$setting/@side2_but"/><xsl:with-param name="default" select="4"/>
</xsl:call-template>
<xsl:if test="$extraButtons">
<xsl:call-template name="button">
  <xsl:with-param name="label">$#Prog 1 (URB)</xsl:with-param>
  <xsl:with-param name="value" select="$setting/@upper_right_but"/>
  <xsl:with-param name="default"><xsl:choose><xsl:when test="$big">9</xsl:when><xsl:otherwise>3</xsl:otherwise></xsl:choose></xsl:with-param>
</xsl:call-template>
<xsl:call-template name="button">
  <xsl:with-param name="label">$#Prog 2 (LLB)</xsl:with-param>
  <xsl:with-param name="value" select="$setting/@lower_left_but"/>
  <xsl:with-param name="default"><xsl:choose><xsl:when test="$big">10</xsl:when><xsl:otherwise>9</xsl:otherwise></xsl:choose></xsl:with-param>
</xsl:call-template>
<xsl:call-template name="button">
  <xsl:with-param name="label">$#Prog 3 (LRB)</xsl:with-param>
  <xsl:with-param name="value" select="$setting/@lower_right_but"/>
  <xsl:with-param name="default"><xsl:choose><xsl:when test="$big">11</xsl:when><xsl:otherwise>10</xsl:otherwise></xsl:choose></xsl:with-param>
</xsl:call-template>
</xsl:if>
</table>

<h2>$#Channel Selector</h2>
<table class="std" border="1" cellpadding="3" cellspacing="0">
<xsl:for-each select="/KivoProfile/channels/channel[not($inUse) or position() &lt;= $inUse]">
<tr><td width="15%"><xsl:value-of select="position()"/></td><td><xsl:value-of select="@name"/></td></tr>
</xsl:for-each>
</table>

<p>ABCDEFGSDGFHWRAZxVBSDFSEWASSX</p>
<img src="HandoutFooter.jpg" width="700" height="60" alt=""/>
</body>
</html>
</xsl:template>

<!-- One numbered part of the radio with its detail picture. -->
<xsl:template name="part">
<xsl:param name="n"/>
<xsl:param name="text"/>
<tr>
<td><img src="{$n}.jpg" width="40" height="40" alt="{$n}"/></td>
<td class="ItemName"><xsl:value-of select="$n"/></td>
<td><xsl:value-of select="$text"/></td>
</tr>
</xsl:template>

<!-- A programmable button and its feature, marked when it is the button's default. -->
<xsl:template name="button">
<xsl:param name="label"/>
<xsl:param name="value"/>
<xsl:param name="default"/>
<xsl:variable name="suffix"><xsl:if test="number($value) = number($default)"> (default)</xsl:if></xsl:variable>
<tr>
<td class="ItemName" width="40%"><xsl:value-of select="$label"/></td>
<td>
<xsl:choose>
<xsl:when test="$value = 0">$#No Operation<xsl:value-of select="$suffix"/></xsl:when>
<xsl:when test="$value = 3">$#Call Tone<xsl:value-of select="$suffix"/></xsl:when>
<xsl:when test="$value = 4">$#Monitor<xsl:value-of select="$suffix"/></xsl:when>
<xsl:when test="$value = 7">$#Scan/Nuisance Channel Delete<xsl:value-of select="$suffix"/></xsl:when>
<xsl:when test="$value = 9">$#Preset 1<xsl:value-of select="$suffix"/></xsl:when>
<xsl:when test="$value = 10">$#Preset 2<xsl:value-of select="$suffix"/></xsl:when>
<xsl:when test="$value = 12">$#Scramble</xsl:when>
<xsl:otherwise>
<!-- any other feature by the name the installation's button list gives it -->
<xsl:variable name="named" select="/KivoProfile/button_features/feature[@value = $value]/@name"/>
<xsl:choose><xsl:when test="$named"><xsl:value-of select="$named"/></xsl:when><xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise></xsl:choose>
<xsl:if test="$named and number($value) = number($default)">$#(default)</xsl:if>
</xsl:otherwise>
</xsl:choose>
</td>
</tr>
</xsl:template>

</xsl:stylesheet>

<?xml version="1.0" encoding="utf-8"?>
<!-- Detailed report: every setting of the profile as tables to check against the radio. Texts are
     label keys that the application translates; the decimal separator is set by the application. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="no"/>
<xsl:decimal-format name="ui" decimal-separator="$#SPLITTER" grouping-separator="_"/>

<xsl:variable name="rx_freq_start" select="/KivoProfile/limit/@rx_start_freq"/>
<xsl:variable name="rx_freq_end" select="/KivoProfile/limit/@rx_end_freq"/>
<xsl:variable name="tx_freq_start" select="/KivoProfile/limit/@tx_start_freq"/>
<xsl:variable name="tx_freq_end" select="/KivoProfile/limit/@tx_end_freq"/>

<xsl:variable name="factory" select="/KivoProfile/factory_setting"/>
<xsl:variable name="limit" select="/KivoProfile/limit"/>
<xsl:variable name="setting" select="/KivoProfile/setting"/>
<xsl:variable name="frequencies" select="/KivoProfile/frequencies/frequency"/>
<xsl:variable name="inUse" select="$setting/@numberChannels"/>
<xsl:variable name="channels" select="/KivoProfile/channels/channel[not($inUse) or position() &lt;= $inUse]"/>
<xsl:variable name="extraButtons" select="substring($factory/@model, 3, 1) != 'R' and substring($factory/@model, 3, 1) != 'r'"/>

<xsl:template match="/">
<html>
<head>
<title>$#Detailed Report</title>
<style type="text/css">
body { font-family: Arial, Helvetica, sans-serif; font-size: 9pt; }
h1 { font-size: 15pt; }
h2 { font-size: 11pt; background-color: #dde4ee; }
th { background-color: #eeeeee; text-align: left; }
td.ItemName { font-weight: bold; }
</style>
</head>
<body>
<h1>$#Detailed Report</h1>

<h2>$#Radio Information</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<xsl:call-template name="row"><xsl:with-param name="label">$#Serial Number</xsl:with-param><xsl:with-param name="value" select="$factory/@serial"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="label">$#Regional Code</xsl:with-param><xsl:with-param name="value" select="substring($factory/@model, 7, 2)"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="label">$#Firmware Version</xsl:with-param>
  <xsl:with-param name="value" select="concat($factory/@firmware_phase, $factory/@firmware_version, '.', $factory/@firmware_revision)"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="label">$#Codeplug Version</xsl:with-param>
  <xsl:with-param name="value" select="concat($factory/@codeplug_phase, $factory/@codeplug_version, '.', $factory/@codeplug_dev_version)"/></xsl:call-template>
<tr><td class="ItemName">$#Frequency Range (MHz)</td><td><xsl:call-template name="mhz"><xsl:with-param name="hz" select="$limit/@start_freq"/></xsl:call-template> - <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$limit/@end_freq"/></xsl:call-template></td></tr>
<tr><td class="ItemName">$#Rx Frequency Range (MHz)</td><td><xsl:call-template name="mhz"><xsl:with-param name="hz" select="$rx_freq_start"/></xsl:call-template> - <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$rx_freq_end"/></xsl:call-template></td></tr>
<tr><td class="ItemName">$#Tx Frequency Range (MHz)</td><td><xsl:call-template name="mhz"><xsl:with-param name="hz" select="$tx_freq_start"/></xsl:call-template> - <xsl:call-template name="mhz"><xsl:with-param name="hz" select="$tx_freq_end"/></xsl:call-template></td></tr>
<xsl:call-template name="row"><xsl:with-param name="label">$#Maximum Channel</xsl:with-param><xsl:with-param name="value" select="$limit/@maxChannels"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="label">$#Available Channels</xsl:with-param><xsl:with-param name="value" select="count($channels)"/></xsl:call-template>
</table>

<h2>$#General Settings</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<xsl:call-template name="row"><xsl:with-param name="label">$#Power Up Text</xsl:with-param><xsl:with-param name="value" select="$setting/@powerupString"/></xsl:call-template>
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Disable All LEDs</xsl:with-param><xsl:with-param name="flag" select="$setting/@disableLED"/></xsl:call-template>
<xsl:if test="not($limit/@factory_reset_disable = 1)">
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Disable Restore Factory Default</xsl:with-param><xsl:with-param name="flag" select="$setting/@disableRestoreFactoryDefault"/></xsl:call-template>
</xsl:if>
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Enable Programming Mode</xsl:with-param><xsl:with-param name="flag" select="$limit/@programming_mode_enabled"/></xsl:call-template>
<xsl:if test="not($limit/@disable_battery_save_feature = 1)">
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Disable Battery Save</xsl:with-param><xsl:with-param name="flag" select="$setting/@disableBatterySave"/></xsl:call-template>
</xsl:if>
<tr><td class="ItemName">$#Back Light (Sec.)</td><td><xsl:choose><xsl:when test="$setting/@backlight_enabled = 1"><xsl:value-of select="$setting/@backlight_timeout"/></xsl:when><xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose></td></tr>
<xsl:if test="not($limit/@disable_time_out_timer = 1)">
<xsl:call-template name="row"><xsl:with-param name="label">$#Transmit Timeout Timer (Sec.)</xsl:with-param><xsl:with-param name="value" select="$setting/@timeoutTimer"/></xsl:call-template>
</xsl:if>
<xsl:if test="$limit/@enable_reverse_burst = 1">
<tr><td class="ItemName">$#PL Reverse Burst</td><td><xsl:choose><xsl:when test="$setting/@reverseBurst = 0">180</xsl:when><xsl:otherwise>240</xsl:otherwise></xsl:choose></td></tr>
</xsl:if>
<tr><td class="ItemName">$#Alternate Battery Selection</td><td><xsl:choose><xsl:when test="$setting/@batteryType = 0">$#Alkaline</xsl:when><xsl:otherwise>$#Nickel/LiIon</xsl:otherwise></xsl:choose></td></tr>
<xsl:if test="$setting/@stationID">
<xsl:call-template name="row"><xsl:with-param name="label">$#Repeater Station ID</xsl:with-param><xsl:with-param name="value" select="$setting/@stationID"/></xsl:call-template>
<tr><td class="ItemName">$#Repeater ID Mode</td><td><xsl:choose>
<xsl:when test="$setting/@rep_id_mode = 1">$#15</xsl:when><xsl:when test="$setting/@rep_id_mode = 2">$#30</xsl:when>
<xsl:when test="$setting/@rep_id_mode = 3">$#After conversation</xsl:when><xsl:otherwise>$#Disable</xsl:otherwise></xsl:choose></td></tr>
<xsl:call-template name="row"><xsl:with-param name="label">$#Tx Hangtime (Sec.)</xsl:with-param><xsl:with-param name="value" select="$setting/@rep_hangtime"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="label">$#Tx Low Battery (Min.)</xsl:with-param><xsl:with-param name="value" select="$setting/@low_battery_tx"/></xsl:call-template>
<tr><td class="ItemName">$#On Battery Alert Tone</td><td><xsl:choose>
<xsl:when test="$setting/@onbatt_alert = 1">$#15 min</xsl:when><xsl:when test="$setting/@onbatt_alert = 2">$#30 min</xsl:when>
<xsl:when test="$setting/@onbatt_alert = 3">$#45 min</xsl:when><xsl:when test="$setting/@onbatt_alert = 4">$#60 min</xsl:when>
<xsl:otherwise>$#Disable</xsl:otherwise></xsl:choose></td></tr>
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Enable Courtesy Over Beep</xsl:with-param><xsl:with-param name="flag" select="$setting/@courtesy_over"/></xsl:call-template>
</xsl:if>
</table>

<h2>$#Audio Settings</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<xsl:call-template name="level"><xsl:with-param name="label">$#Microphone Gain</xsl:with-param><xsl:with-param name="value" select="$setting/@microphoneGain"/></xsl:call-template>
<xsl:call-template name="level"><xsl:with-param name="label">$#Accessory Microphone Gain</xsl:with-param><xsl:with-param name="value" select="$setting/@accessoryMicrophoneGain"/></xsl:call-template>
<xsl:if test="not($limit/@disable_vox_feature = 1)">
<xsl:call-template name="level"><xsl:with-param name="label">$#VOX Level</xsl:with-param><xsl:with-param name="value" select="$setting/@vox_level"/></xsl:call-template>
</xsl:if>
<xsl:if test="not($limit/@disable_ivox_feature = 1)">
<xsl:call-template name="level"><xsl:with-param name="label">$#iVOX Level</xsl:with-param><xsl:with-param name="value" select="$setting/@ivol_level"/></xsl:call-template>
</xsl:if>
<xsl:if test="$limit/@voice_chip_enable = 1">
<tr><td class="ItemName">$#Voice Language</td><td><xsl:choose>
<xsl:when test="$setting/@voice_language = 7">$#OFF</xsl:when>
<xsl:when test="$setting/@voice_language = 1 or $setting/@voice_language = 2"><xsl:value-of select="$setting/@voice_language"/></xsl:when>
<xsl:otherwise>$#English</xsl:otherwise></xsl:choose></td></tr>
</xsl:if>
<xsl:if test="not($limit/@disable_roger_beep_feature = 1)">
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Roger Beep Tone</xsl:with-param><xsl:with-param name="flag" select="$setting/@rogerBeepTone"/></xsl:call-template>
</xsl:if>
<xsl:if test="not($limit/@disable_keypad_beep_feature = 1)">
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Keypad Beep</xsl:with-param><xsl:with-param name="flag" select="$setting/@keypadBeep"/></xsl:call-template>
</xsl:if>
</table>

<h2>$#Buttons</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<xsl:call-template name="button"><xsl:with-param name="label">$#Side Button 1</xsl:with-param><xsl:with-param name="value" select="$setting/@side1_but"/></xsl:call-template>
<xsl:call-template name="button"><xsl:with-param name="label">$#Side Button 2</xsl:with-param><xsl:with-param name="value" select="$setting/@side2_but"/></xsl:call-template>
<xsl:if test="$extraButtons">
<xsl:call-template name="button"><xsl:with-param name="label">$#Prog 1 (URB)</xsl:with-param><xsl:with-param name="value" select="$setting/@upper_right_but"/></xsl:call-template>
<xsl:call-template name="button"><xsl:with-param name="label">$#Prog 2 (LLB)</xsl:with-param><xsl:with-param name="value" select="$setting/@lower_left_but"/></xsl:call-template>
<xsl:call-template name="button"><xsl:with-param name="label">$#Prog 3 (LRB)</xsl:with-param><xsl:with-param name="value" select="$setting/@lower_right_but"/></xsl:call-template>
</xsl:if>
<xsl:if test="not($limit/@disable_keypad_lock_feature = 1)">
<xsl:call-template name="onoff"><xsl:with-param name="label">$#Keypad Lock</xsl:with-param><xsl:with-param name="flag" select="$setting/@keypadLock"/></xsl:call-template>
</xsl:if>
<tr><td class="ItemName">$#Scramble Button</td><td><xsl:choose><xsl:when test="$setting/@disableSelectableScramble = 1">$#ON/OFF</xsl:when><xsl:otherwise>$#Selectable</xsl:otherwise></xsl:choose></td></tr>
<tr><td class="ItemName">$#Call Tone</td><td><xsl:choose><xsl:when test="$setting/@callTone &gt; 0"><xsl:value-of select="$setting/@callTone"/></xsl:when><xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose></td></tr>
<xsl:for-each select="$setting/preset">
<tr><td class="ItemName"><xsl:choose><xsl:when test="position() = 1">$#Preset 1 Channel</xsl:when><xsl:otherwise>$#Preset 2 Channel</xsl:otherwise></xsl:choose></td>
<td><xsl:value-of select="@channel + 1"/>: <xsl:value-of select="/KivoProfile/channels/channel[number(current()/@channel) + 1]/@name"/></td></tr>
</xsl:for-each>
</table>

<h2>$#Frequency</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<tr><th>$#Index</th><th>$#Frequency</th><th>$#Bandwidth</th><th>$#Power Level</th><th>$#Compander</th></tr>
<xsl:for-each select="$frequencies">
<tr>
<td><xsl:value-of select="position()"/></td>
<td><xsl:call-template name="mhz"><xsl:with-param name="hz" select="@freq"/></xsl:call-template> $#MHz</td>
<td><xsl:choose>
<xsl:when test="@bandwidth = 0">$#12.5 KHz only</xsl:when><xsl:when test="@bandwidth = 1">$#25 KHz only</xsl:when>
<xsl:when test="@bandwidth = 2">$#User selectable with 12.5 KHz as default</xsl:when>
<xsl:otherwise>$#User selectable with 25 KHz as default</xsl:otherwise></xsl:choose></td>
<td><xsl:choose>
<xsl:when test="@power_level = 0">$#Low power only</xsl:when><xsl:when test="@power_level = 1">$#High Power only</xsl:when>
<xsl:when test="@power_level = 2">$#User selectable with low power as default</xsl:when>
<xsl:otherwise>$#User Selectable with high power as default</xsl:otherwise></xsl:choose></td>
<td><xsl:choose><xsl:when test="@compander_lle_mode = 2">$#ON</xsl:when><xsl:when test="@compander_lle_mode = 3">$#OFF</xsl:when>
<xsl:otherwise><xsl:value-of select="@compander_lle_mode"/></xsl:otherwise></xsl:choose></td>
</tr>
</xsl:for-each>
</table>

<h2>$#Channels</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<tr><th>$#Channel #</th><th>$#Name</th><th>$#Receive/Transmit</th><th>$#Frequency(Index)</th><th>$#Bandwidth</th>
<th>$#PL/DPL Code</th><th>$#Talkaround Power</th><th>$#Repeater Power</th><th>$#Repeater</th><th>$#Auto Scan</th>
<th>$#Scramble</th><th>$#Disable Channel</th><th>$#Talkaround Scan</th></tr>
<xsl:for-each select="$channels">
<xsl:variable name="rowspan" select="2"/>
<tr>
<td rowspan="{$rowspan}"><xsl:value-of select="position()"/></td>
<td rowspan="{$rowspan}"><xsl:value-of select="@name"/></td>
<td>$#Receive</td>
<td><xsl:call-template name="indexed"><xsl:with-param name="ndx" select="@rx_freq_ndx"/></xsl:call-template></td>
<td><xsl:call-template name="bw"><xsl:with-param name="flag" select="@rx_bw"/></xsl:call-template></td>
<td><xsl:call-template name="code"><xsl:with-param name="value" select="@rx_code"/></xsl:call-template></td>
<td rowspan="{$rowspan}"><xsl:call-template name="power"><xsl:with-param name="flag" select="@talkaround_power"/></xsl:call-template></td>
<td rowspan="{$rowspan}"><xsl:call-template name="power"><xsl:with-param name="flag" select="@repeater_power"/></xsl:call-template></td>
<td rowspan="{$rowspan}"><xsl:call-template name="flag"><xsl:with-param name="flag" select="@repeater"/></xsl:call-template></td>
<td rowspan="{$rowspan}"><xsl:call-template name="flag"><xsl:with-param name="flag" select="@autoScan"/></xsl:call-template></td>
<td rowspan="{$rowspan}"><xsl:choose><xsl:when test="@scramble_code = 1">$#Scramble code 1</xsl:when><xsl:when test="@scramble_code = 2">$#Scramble code 2</xsl:when><xsl:when test="@scramble_code = 3">$#Scramble code 3</xsl:when><xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose></td>
<td rowspan="{$rowspan}"><xsl:call-template name="flag"><xsl:with-param name="flag" select="@disable_channel"/></xsl:call-template></td>
<td rowspan="{$rowspan}"><xsl:call-template name="flag"><xsl:with-param name="flag" select="@talkaround_scan"/></xsl:call-template></td>
</tr>
<tr>
<td>$#Transmit</td>
<td><xsl:call-template name="indexed"><xsl:with-param name="ndx" select="@tx_freq_ndx"/></xsl:call-template></td>
<td><xsl:call-template name="bw"><xsl:with-param name="flag" select="@tx_bw"/></xsl:call-template></td>
<td><xsl:call-template name="code"><xsl:with-param name="value" select="@tx_code"/></xsl:call-template></td>
</tr>
</xsl:for-each>
</table>

<xsl:if test="not($limit/@disable_scan_mode = 1)">
<h2>$#Scan List</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<tr><th colspan="4">$#Scan List Member</th></tr>
<!-- four members a row: each new row starts with the row placeholder -->
<xsl:for-each select="$channels[@in_scanlist = 1]">
<xsl:if test="position() mod 4 = 1">ABCDEFGTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRFCKUOPQWBFDSA</xsl:if>
<td width="25%"><xsl:value-of select="@name"/></td>
</xsl:for-each>
</table>
</xsl:if>

<xsl:if test="$setting/@PLcode124">
<h2>$#Customized PL</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<xsl:call-template name="tone"><xsl:with-param name="label">$#PL Code 124 (Hz)</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode124"/></xsl:call-template>
<xsl:call-template name="tone"><xsl:with-param name="label">$#PL Code 125 (Hz)</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode125"/></xsl:call-template>
<xsl:call-template name="tone"><xsl:with-param name="label">$#PL Code 126 (Hz)</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode126"/></xsl:call-template>
<xsl:call-template name="tone"><xsl:with-param name="label">$#PL Code 127 (Hz)</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode127"/></xsl:call-template>
<xsl:call-template name="tone"><xsl:with-param name="label">$#PL Code 128 (Hz)</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode128"/></xsl:call-template>
<xsl:call-template name="tone"><xsl:with-param name="label">$#PL Code 129 (Hz)</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode129"/></xsl:call-template>
</table>
</xsl:if>

<xsl:if test="$setting/@PLcode214">
<h2>$#Customized DPL</h2>
<table border="1" cellpadding="3" cellspacing="0" width="100%">
<xsl:call-template name="dpl"><xsl:with-param name="label">$#PL Code 214</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode214"/></xsl:call-template>
<xsl:call-template name="dpl"><xsl:with-param name="label">$#PL Code 215</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode215"/></xsl:call-template>
<xsl:call-template name="dpl"><xsl:with-param name="label">$#PL Code 216</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode216"/></xsl:call-template>
<xsl:call-template name="dpl"><xsl:with-param name="label">$#PL Code 217</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode217"/></xsl:call-template>
<xsl:call-template name="dpl"><xsl:with-param name="label">$#PL Code 218</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode218"/></xsl:call-template>
<xsl:call-template name="dpl"><xsl:with-param name="label">$#PL Code 219</xsl:with-param><xsl:with-param name="value" select="$setting/@PLcode219"/></xsl:call-template>
</table>
</xsl:if>
</body>
</html>
</xsl:template>

<xsl:template name="row">
<xsl:param name="label"/><xsl:param name="value"/>
<tr><td class="ItemName" width="40%"><xsl:value-of select="$label"/></td><td><xsl:value-of select="$value"/></td></tr>
</xsl:template>

<xsl:template name="onoff">
<xsl:param name="label"/><xsl:param name="flag"/>
<tr><td class="ItemName" width="40%"><xsl:value-of select="$label"/></td><td><xsl:call-template name="flag"><xsl:with-param name="flag" select="$flag"/></xsl:call-template></td></tr>
</xsl:template>

<xsl:template name="flag">
<xsl:param name="flag"/>
<xsl:choose><xsl:when test="$flag = 1">$#ON</xsl:when><xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose>
</xsl:template>

<xsl:template name="level">
<xsl:param name="label"/><xsl:param name="value"/>
<tr><td class="ItemName" width="40%"><xsl:value-of select="$label"/></td><td><xsl:choose>
<xsl:when test="$value = 0">$#Low</xsl:when><xsl:when test="$value = 1">$#Medium</xsl:when>
<xsl:when test="$value = 2">$#High</xsl:when><xsl:otherwise>$#OFF</xsl:otherwise></xsl:choose></td></tr>
</xsl:template>

<xsl:template name="power">
<xsl:param name="flag"/>
<xsl:choose><xsl:when test="$flag = 1">$#High</xsl:when><xsl:otherwise>$#Low</xsl:otherwise></xsl:choose>
</xsl:template>

<xsl:template name="bw">
<xsl:param name="flag"/>
<xsl:choose><xsl:when test="$flag = 1">$#25KHz</xsl:when><xsl:otherwise>$#12.5KHz</xsl:otherwise></xsl:choose>
</xsl:template>

<!-- Channel codes arrive as the code's label; 0 is no code. -->
<xsl:template name="code">
<xsl:param name="value"/>
<xsl:choose><xsl:when test="string($value) = '0' or string($value) = ''">$#No PL/DPL code</xsl:when><xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise></xsl:choose>
</xsl:template>

<!-- Hertz as megahertz with six decimals. -->
<xsl:template name="mhz">
<xsl:param name="hz"/>
<xsl:choose>
<xsl:when test="string(number($hz)) = 'NaN'">-</xsl:when>
<xsl:otherwise><xsl:value-of select="format-number($hz div 1000000, '#.000000', 'ui')"/></xsl:otherwise>
</xsl:choose>
</xsl:template>

<xsl:template name="indexed">
<xsl:param name="ndx"/>
<xsl:variable name="entry" select="$frequencies[number($ndx) + 1]"/>
<xsl:choose>
<xsl:when test="$entry"><xsl:call-template name="mhz"><xsl:with-param name="hz" select="$entry/@freq"/></xsl:call-template> (<xsl:value-of select="$ndx + 1"/>)</xsl:when>
<xsl:otherwise>$#Out of range</xsl:otherwise>
</xsl:choose>
</xsl:template>

<xsl:template name="button">
<xsl:param name="label"/><xsl:param name="value"/>
<tr><td class="ItemName" width="40%"><xsl:value-of select="$label"/></td><td><xsl:choose>
<xsl:when test="$value = 0">$#No Operation</xsl:when><xsl:when test="$value = 3">$#Call Tone</xsl:when>
<xsl:when test="$value = 4">$#Monitor</xsl:when><xsl:when test="$value = 7">$#Scan/Nuisance Channel Delete</xsl:when>
<xsl:when test="$value = 9">$#Preset 1</xsl:when><xsl:when test="$value = 10">$#Preset 2</xsl:when>
<xsl:when test="$value = 12">$#Scramble</xsl:when><xsl:otherwise><xsl:call-template name="feature"><xsl:with-param name="value" select="$value"/></xsl:call-template></xsl:otherwise>
</xsl:choose></td></tr>
</xsl:template>

<!-- Any other feature by the name the installation's button list gives it. -->
<xsl:template name="feature">
<xsl:param name="value"/>
<xsl:variable name="named" select="/KivoProfile/button_features/feature[@value = $value]/@name"/>
<xsl:choose><xsl:when test="$named"><xsl:value-of select="$named"/></xsl:when><xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise></xsl:choose>
</xsl:template>

<!-- Customized tones are stored in tenths of a hertz. -->
<xsl:template name="tone">
<xsl:param name="label"/><xsl:param name="value"/>
<tr><td class="ItemName" width="40%"><xsl:value-of select="$label"/></td><td><xsl:value-of select="format-number($value div 10, '##0$#SPLITTER0', 'ui')"/></td></tr>
</xsl:template>

<xsl:template name="dpl">
<xsl:param name="label"/><xsl:param name="value"/>
<tr><td class="ItemName" width="40%"><xsl:value-of select="$label"/></td><td><xsl:call-template name="octal"><xsl:with-param name="n" select="number($value)"/><xsl:with-param name="digits" select="3"/></xsl:call-template></td></tr>
</xsl:template>

<!-- At least the given number of octal digits. -->
<xsl:template name="octal">
<xsl:param name="n"/><xsl:param name="digits"/>
<xsl:if test="$n &gt;= 8 or $digits &gt; 1">
<xsl:call-template name="octal"><xsl:with-param name="n" select="floor($n div 8)"/><xsl:with-param name="digits" select="$digits - 1"/></xsl:call-template>
</xsl:if>
<xsl:value-of select="$n mod 8"/>
</xsl:template>

</xsl:stylesheet>

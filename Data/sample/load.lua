-- The load event's pre script, called as each member of the package starts loading: the bar
-- grows by one member's share and the screen is presented at once, so the bar moves while the
-- one long read goes on (as a game shows a level loading).
t0013 = { 19, "load" }

function f0013(event)
  loaded = loaded + 1
  local w = barFull * loaded / PACKAGE_QTY
  if w > barFull then w = barFull end
  VkgShellProgressBarRectSet(barX, barY, w, barH)
  VkgShellScreenRefresh()
end

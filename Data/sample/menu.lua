-- The menu form's script: the form calls it with the control's id and two numbers for each press
-- and focus move. Play (1) starts the match; the trail button (2) flips the setting and saves it.
t0115 = { 277, "menu" }

function f0115(id, a, b)
  menuIdle = 0
  if id == 1 then
    play = true
  elseif id == 2 then
    trail = not trail
    trailCaption()
    cardSave()
  end
end

-- The trail button says what the setting is.
function trailCaption()
  local s = 3
  if trail then s = 2 end
  VkgTextStrDictSet(TEXT_TRAIL, DICT, s)
end

-- The teams' script, run as it loads between the dictionary and the away kit's element record: it
-- makes the dictionary current, so the record adds its element there. The teams call it for each
-- player's level of detail: the full figure near the camera, fewer boxes further off.
t0163 = { 355, "teams" }

VkgTeamDictCurrentSet(352)  -- 0160

function f0163(player)
  local x, y, z = VkgTransformPosWsGet(player)
  local cx, cy, cz = VkgTransformPosWsGet(32)
  local d = VkgNumSqrt((x - cx) * (x - cx) + (z - cz) * (z - cz))
  if d < 1600 then return 0 end
  if d < 3200 then return 1 end
  return 2
end

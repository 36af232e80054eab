-- The root member's script. Its chunk runs when member 0001 loads; the engine then calls the
-- load hook with the member's table.
t0001 = { 1, "root" }

function f0001_load(t)
  VkgShellPlatformExeNameSet("sample")
end

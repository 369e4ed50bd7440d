-- Ardour 7 headless (ardour7-lua) with the bundle: loads it into a track of
-- a new session fed by the dummy backend's sine, lists its parameters and
-- programs, compresses the signal, chooses a program and edits it, saves
-- the session, and finds every value again after reloading it.
-- Prints one line per failed check and "checks done, N failed" at the end.
local folder = assert(os.getenv("QUORVAL_ARDOUR_SESSION"))
local failures = 0
local function check(ok, what)
    if not ok then
        failures = failures + 1
        print("FAIL: " .. what)
    end
end
local function near(a, b) return math.abs(a - b) < 1e-3 end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
local session = create_session(folder, "quorval", 48000)
assert(session, "no session")
local track = session:new_audio_track(2, 2, nil, 1, "Comp", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local proc = ARDOUR.LuaAPI.new_plugin(session, "KRV Quorval", ARDOUR.PluginType.VST3, "")
check(not proc:isnil(), "the plug-in loads")
track:add_processor_by_index(proc, 0, nil, true)
local plugin = proc:to_insert():plugin(0)
track:input():disconnect_all(nil)
track:input():audio(0):connect("system:capture_1")
track:input():audio(1):connect("system:capture_2")
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

-- Parameters: the five in use, the bypass and the gain reduction as an
-- output; the program change is Ardour's preset menu, not a parameter.
local expected = {
    {"Process", true, 2}, {"Ratio", true, 6}, {"Time", true, 10}, {"Compression", true, 10},
    {"Output", true, 30}, {"Bypass", true, 1}, {"Gain Reduction", false, 40},
}
check(plugin:parameter_count() == #expected, "7 parameters, found " .. plugin:parameter_count())
for i, e in ipairs(expected) do
    local label = plugin:parameter_label(i - 1)
    check(label == e[1], "parameter " .. (i - 1) .. " is " .. e[1] .. ", found " .. tostring(label))
    check(plugin:parameter_is_input(i - 1) == e[2], e[1] .. " input or output")
    local _, pd = plugin:get_parameter_descriptor(i - 1, ARDOUR.ParameterDescriptor())
    check(near(pd[2].lower, 0) and near(pd[2].upper, e[3]), e[1] .. " range 0.." .. e[3])
end

-- Programs, as presets with the class ID and the program's number.
local presets = {
    {"Current", "0000"}, {"Default", "0001"}, {"Kick", "0016"}, {"Bus Comp 3", "0032"},
}
for _, p in ipairs(presets) do
    local record = plugin:preset_by_label(p[1])
    check(record and record.valid, "preset " .. p[1])
    if record and record.valid then
        check(record.uri == "VST3-P:BB41B76D9C04E74323CE443FCCD0A082:" .. p[2], "preset URI " .. record.uri)
    end
end

local function level()
    ARDOUR.LuaAPI.usleep(1500000)
    return track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
end

-- Compression: Off passes the sine; 10:1 at full compression lowers it.
ARDOUR.LuaAPI.set_processor_param(proc, 0, 0)
local off = level()
ARDOUR.LuaAPI.set_processor_param(proc, 0, 2)
ARDOUR.LuaAPI.set_processor_param(proc, 1, 6)
ARDOUR.LuaAPI.set_processor_param(proc, 3, 10)
local compressed = level()
print(string.format("sine through Off: %.2f dBFS, at 10:1 and full compression: %.2f dBFS", off, compressed))
check(off > -60, "the sine reaches the meter")
check(compressed < off - 6, "compression lowers the level by more than 6 dB")

-- A program from the preset menu, then an edit (written through into it).
local kick = plugin:preset_by_label("Kick")
check(plugin:load_preset(kick), "Kick loads")
ARDOUR.LuaAPI.usleep(300000)
local kickValues = {2, 3, 3, 5, 3.99}
for i, v in ipairs(kickValues) do
    check(near(ARDOUR.LuaAPI.get_processor_param(proc, i - 1), v), "Kick's value " .. (i - 1))
end
ARDOUR.LuaAPI.set_processor_param(proc, 4, 12)
ARDOUR.LuaAPI.usleep(300000)
check(session:save_state("") == 0, "the session is saved")
close_session()

session = load_session(folder, "quorval")
check(session ~= nil, "the session loads again")
local again = session:route_by_name("Comp"):nth_plugin(0)
check(not again:isnil(), "the plug-in is back")
local reloaded = {2, 3, 3, 5, 12, 0}
for i, v in ipairs(reloaded) do
    check(near(ARDOUR.LuaAPI.get_processor_param(again, i - 1), v), "value " .. (i - 1) .. " after reloading")
end
-- The program table came back with the state: Kick keeps its edit, and
-- Default its factory values.
local plugin2 = again:to_insert():plugin(0)
check(plugin2:load_preset(plugin2:preset_by_label("Default")), "Default loads")
ARDOUR.LuaAPI.usleep(300000)
check(near(ARDOUR.LuaAPI.get_processor_param(again, 4), 0), "Default's Output")
check(plugin2:load_preset(plugin2:preset_by_label("Kick")), "Kick loads again")
ARDOUR.LuaAPI.usleep(300000)
check(near(ARDOUR.LuaAPI.get_processor_param(again, 4), 12), "Kick's edited Output came back with the session")
close_session()
print("checks done, " .. failures .. " failed")

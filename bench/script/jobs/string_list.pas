// A sorted list of strings: filled, searched by halves, read by position and thinned out.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

var
  list: TStringList;
  i, idx, found, total, len: Integer;
begin
  list := TStringList.Create;
  try
    for i := 1 to 10000 do
      list.Add('k' + IntToStr((i * 7919) mod 10007));
    list.Sorted := True;
    found := 0;
    total := 0;
    for i := 1 to 250000 do
    begin
      if list.Find('k' + IntToStr(i mod 12000), idx) then found := found + 1;
      total := (total + idx) mod 1000000;
    end;
    len := 0;
    for i := 0 to list.Count - 1 do
      len := len + Length(list[i]);
    for i := list.Count - 1 downto 0 do
      if i mod 3 = 0 then list.Delete(i);
    Emit('found ' + IntToStr(found) + ' total ' + IntToStr(total) + ' length ' + IntToStr(len) + ' count ' +
      IntToStr(list.Count) + ' first ' + list[0] + ' last ' + list[list.Count - 1]);
  finally
    list.Free;
  end;
end.

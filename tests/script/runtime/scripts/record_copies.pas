type
  TLine = record Qty: Integer; Code: string; end;
  TBox = record
    Id: Integer;
    Name: string;
    Lines: array[0..2] of TLine;
    Tags: array of string;
    Note: Variant;
    Flag: Boolean;
  end;
  TShelf = array[0..3] of TBox;
var
  a, b: TBox;
  shelf, other: TShelf;
  list: array of TBox;
  i: Integer;

function Show(const x: TBox): string;
var
  i: Integer;
  note: string;
begin
  note := x.Note;
  Result := IntToStr(x.Id) + ' ' + x.Name;
  for i := 0 to 2 do Result := Result + ' ' + IntToStr(x.Lines[i].Qty) + x.Lines[i].Code;
  Result := Result + ' [' + IntToStr(Length(x.Tags)) + ']';
  if Length(x.Tags) > 0 then Result := Result + x.Tags[0];
  Result := Result + ' ' + note;
  if x.Flag then Result := Result + ' flagged';
end;

procedure Swap(var x, y: TBox);
var
  t: TBox;
begin
  t := x;
  x := y;
  y := t;
end;

// A const parameter is the value as passed: what changes meanwhile through the global is not seen.
function ShowAfterChange(const x: TBox): string;
begin
  a.Name := 'changed';
  a.Lines[1].Code := 'z';
  a.Id := -1;
  Result := Show(x);
end;

// A value parameter is the callee's own copy.
function Renamed(x: TBox; const name: string): string;
begin
  x.Name := name;
  x.Lines[0].Code := name;
  Result := Show(x);
end;

begin
  a.Id := 1;
  a.Name := 'first';
  a.Lines[0].Qty := 2;
  a.Lines[0].Code := 'x';
  a.Lines[2].Code := 'y';
  SetLength(a.Tags, 2);
  a.Tags[0] := 'red';
  a.Note := 'noted';
  a.Flag := True;
  b := a;
  b.Id := 2;
  b.Name := b.Name + '!';
  b.Lines[0].Code := 'w';
  b.Note := 42;
  b.Flag := False;
  b.Tags[0] := 'blue';
  Print(Show(a));
  Print(Show(b));
  Swap(a, b);
  Print('swapped: ' + Show(a) + ' / ' + Show(b));
  a := a;
  Print('onto itself: ' + Show(a));
  Print('const: ' + ShowAfterChange(a));
  Print('after: ' + Show(a));
  Print('value: ' + Renamed(b, 'copy') + ' / ' + Show(b));
  for i := 0 to 3 do
  begin
    shelf[i] := b;
    shelf[i].Id := 10 + i;
    shelf[i].Lines[1].Qty := i;
  end;
  other := shelf;
  shelf[0] := shelf[3];
  shelf[3].Name := 'last';
  Print('shelf: ' + Show(shelf[0]) + ' / ' + Show(shelf[3]));
  Print('other: ' + Show(other[0]) + ' / ' + Show(other[3]));
  SetLength(list, 2);
  list[0] := other[1];
  list[1] := list[0];
  list[1].Name := 'in list';
  SetLength(list, 3);
  list[2] := list[1];
  list[2].Lines[2].Qty := 7;
  for i := 0 to 2 do Print('list: ' + Show(list[i]));
end.
